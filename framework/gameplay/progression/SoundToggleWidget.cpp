/*
 * Switches music and sound effects through the audio service and shows the object that matches the
 * music flag; without that service a press does nothing and the off object is shown.
 */
#include "framework/gameplay/progression/SoundToggleWidget.h"

#include "framework/audio/AudioAccess.h"
#include "framework/core/ServiceHub.h"

namespace OVGameplay {

namespace {
bool MusicEnabled() { return OVCore::ServiceHub::HasAudio() && OVCore::ServiceHub::Audio().MusicEnabled(); }
}  // namespace

void SoundToggleWidget::OnMusicTooglePressed() {
    if (!OVCore::ServiceHub::HasAudio()) return;
    auto& audio = OVCore::ServiceHub::Audio();
    // Read once for both: music on with effects off turns both off.
    const bool on = !audio.MusicEnabled();
    audio.SetMusicEnabled(on);
    audio.SetSFXEnabled(on);
    Show();
}

void SoundToggleWidget::Show() {
    const bool on = MusicEnabled();
    if (engine::SceneObject* o = m_on.Get()) o->SetActive(on);
    if (engine::SceneObject* o = m_off.Get()) o->SetActive(!on);
}

}  // namespace OVGameplay
