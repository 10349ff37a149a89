/*
 * Shows the sound, haptic and quality settings when the popup starts, then changes them from the
 * button handlers. The popup keeps no copy of a setting: each handler reads the current value from
 * Sound or the QualitySwitch, writes the new one back, and only then updates the toggle or label
 * and plays a click.
 */
#include "framework/ui/PopUpSettings.h"

#include <cctype>

#include "engine/core/Runtime.h"
#include "engine/render/QualitySwitch.h"
#include "framework/core/ServiceHub.h"
#include "framework/ui/UiSound.h"

namespace OVUserInterface {

namespace Sound = OVCore::UI::Sound;

// The resting states are played here because nothing has changed yet; the slide states belong to
// the press handlers.
void PopUpSettings::OnStart() {
    if (auto* toggle = m_soundToggle.Get()) toggle->PlayAnimation(Sound::SFXEnabled() ? ANIM_ON : ANIM_OFF);
    if (engine::SceneObject* group = m_hapticToggleGroup.Get()) group->SetActive(Sound::HapticsSupported());
    // Tested after the group was switched above, so a toggle inside a hidden group is not asked to
    // animate.
    if (auto* toggle = m_hapticToggle.Get(); toggle && toggle->Owner().ActiveInHierarchy())
        toggle->PlayAnimation(Sound::HapticsEnabled() ? ANIM_ON : ANIM_OFF);
    // Without a renderer (headless) there is no picture to change: the row goes, leaving no gap.
    const engine::QualitySwitch* quality = GetRuntime().GetSystem<engine::QualitySwitch>();
    if (engine::SceneObject* group = m_qualityGroup.Get()) group->SetActive(quality != nullptr);
    if (engine::ui::Text* label = m_qualityLabel.Get(); label && quality) label->SetText(QualityShown(quality->Setting()));
    if (engine::SceneObject* b = m_feedbackButton.Get()) b->SetActive(false);
    if (engine::SceneObject* b = m_privacyPolicyButton.Get()) b->SetActive(false);
    Sound::ButtonPositive();
}

void PopUpSettings::OnQualityPressed() {
    engine::QualitySwitch* quality = GetRuntime().GetSystem<engine::QualitySwitch>();
    if (!quality) return;
    quality->Set(GetRuntime(), engine::QualitySwitch::Next(quality->Setting()));
    // The word is read back from the switch after Set, so the label shows what the switch now
    // holds.
    if (engine::ui::Text* label = m_qualityLabel.Get()) label->SetText(QualityShown(quality->Setting()));
    Sound::ButtonPositive();
}

std::string PopUpSettings::QualityShown(const std::string& word) {
    std::string shown = word;
    // An empty word has no first character to change. The cast to unsigned char matters because
    // toupper is undefined for negative values other than EOF.
    if (!shown.empty()) shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
    return shown;
}

void PopUpSettings::OnSoundTogglePressed() {
    const bool on = !Sound::SFXEnabled();
    // Stored before the click sound, so the press that turns effects on plays its click with them
    // already enabled.
    Sound::SetSFXEnabled(on);
    if (auto* toggle = m_soundToggle.Get()) toggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    if (on) Sound::ButtonPositive();
    else Sound::ButtonNegative();  // silenced by the mixer, as effects are now off
}

void PopUpSettings::OnHapticTogglePressed() {
    const bool on = !Sound::HapticsEnabled();
    Sound::SetHapticsEnabled(on);
    if (auto* toggle = m_hapticToggle.Get()) toggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    if (on) Sound::ButtonPositive();
    else Sound::ButtonNegative();
}

void PopUpSettings::OnClosePressed() {
    Close();
    Sound::ButtonNegative();
}

void PopUpSettings::OnEmailPressed() {
    // Calling an empty std::function throws, so an unset check counts as no network.
    if (s_networkReachable && s_networkReachable()) {
        Sound::ButtonPositive();
        return;
    }
    if (OVCore::ServiceHub::HasCore()) OVCore::ServiceHub::Core().ShowPopUpInfo(nullptr, {});
    Sound::ButtonNegative();
}

// Works byte by byte, so a UTF-8 character becomes several escapes: "é" is C3 A9 and gives
// "%C3%A9". Letters, digits and "-_.~" pass unchanged.
std::string PopUpSettings::MyEscapeURL(std::string_view url) {
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += "%20";  // escaped as "+" first, and every "+" then becomes "%20"
        } else {
            out += '%';
            // The high four bits pick the first digit and the low four the second: "/" is 0x2F,
            // giving 2 and 15, so "%2F". With a signed char, bytes from 0x80 up would index before
            // the table.
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

}  // namespace OVUserInterface
