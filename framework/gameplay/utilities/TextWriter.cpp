/*
 * Reveals a message step by step in a text component, pausing m_letterPause seconds after each
 * step. SetText stores the message and starts the Type routine, which asks StepLength how many
 * bytes to append next and calls Blip for the sound. FinishMessage stops the routine and shows the
 * stored message whole, without calling the callback.
 */
#include "framework/gameplay/utilities/TextWriter.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "framework/audio/AudioAccess.h"
#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"

namespace OVGameplay {

namespace {
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void TextWriter::OnCreate() {
    if (!m_textComp) m_textComp = GetComponent<engine::ui::Text>();
    if (m_textComp) m_textComp->SetText("");
}

bool TextWriter::IsTyping() const { return GetRuntime().IsRoutineRunning(m_typing); }

void TextWriter::SetText(std::string text, Callback callback) {
    // The old routine has to stop before m_message changes, since Type indexes into it across its
    // pauses.
    StopRoutine(m_typing);
    if (m_textComp) m_textComp->SetText("");
    m_message = std::move(text);
    m_typing = StartRoutine(Type(std::move(callback)));
}

void TextWriter::FinishMessage() {
    StopRoutine(m_typing);
    if (m_textComp) m_textComp->SetText(m_message);
}

void TextWriter::ClearMessage() {
    if (m_textComp) m_textComp->SetText("");
}

size_t TextWriter::StepLength(size_t at) const {
    const std::string& s = m_message;
    const bool rich = m_textComp && m_textComp->m_richText;
    // A one-letter tag pair appears whole: for a b tag around Hi at 0, the closing tag starts at 5
    // and the step is 5 + 4 - 0 = 9 bytes.
    if (rich && s[at] == '<' && at + 2 < s.size() && s[at + 2] == '>') {
        const std::string closing = std::string("</") + s[at + 1];
        const size_t close = s.find(closing, at + 3);
        // The closing tag ends one character after its letter; that character must exist.
        if (close != std::string::npos && close + 3 < s.size()) return close + 4 - at;
    }
    const size_t n = Utf8Length(static_cast<unsigned char>(s[at]));
    return std::min(n, s.size() - at);
}

void TextWriter::Blip() {
    // Flipped before the audio checks, so the alternation keeps pace with the steps even without
    // audio.
    const bool play = m_sound;
    m_sound = !m_sound;
    if (!play || !OVCore::ServiceHub::HasAudio()) return;
    OVAudio::AudioSoundList* sounds = OVCore::ServiceHub::Audio().AudioSoundList();
    if (!sounds) return;
    Orvane::PlaySFX(sounds->Talk, 0, true, false, nullptr, 2, 1.f);
    ++m_blipsPlayed;
}

engine::Routine TextWriter::Type(Callback callback) {
    size_t at = 0;
    while (at < m_message.size()) {
        const size_t n = StepLength(at);
        if (m_textComp) m_textComp->SetText(m_textComp->GetText() + m_message.substr(at, n));
        at += n;
        Blip();
        co_await engine::Seconds{m_letterPause};
    }
    // Reached one pause after the last step, or at once for an empty message.
    if (callback) callback();
}

}  // namespace OVGameplay
