/*
 * Passes the UI shell's sound and haptics calls to ServiceHub, asking on every call whether the
 * service exists. A setter called before then does nothing, so the choice is not remembered here.
 */
#include "framework/ui/UiSound.h"

#include "framework/audio/AudioAccess.h"
#include "framework/core/ServiceHub.h"
#include "framework/haptics/HapticsAccess.h"

namespace OVCore::UI::Sound {

// The member pointer names a clip without needing a list; it is resolved against the audio
// service's current list at play time.
void PlayUi(OVAudio::AudioClipReference OVAudio::AudioSoundList::*clip) {
    if (!ServiceHub::HasAudio()) return;
    auto& audio = ServiceHub::Audio();
    OVAudio::AudioSoundList* list = audio.AudioSoundList();
    if (!list) return;
    audio.PlaySFX(list->*clip, 0, true, false, nullptr, 2, 1.f);
}

bool SFXEnabled() { return ServiceHub::HasAudio() && ServiceHub::Audio().SFXEnabled(); }
void SetSFXEnabled(bool enabled) {
    if (ServiceHub::HasAudio()) ServiceHub::Audio().SetSFXEnabled(enabled);
}
bool HapticsSupported() { return ServiceHub::HasHaptics() && ServiceHub::Haptics().GetSupported(); }
bool HapticsEnabled() { return ServiceHub::HasHaptics() && ServiceHub::Haptics().GetEnabled(); }
void SetHapticsEnabled(bool enabled) {
    if (ServiceHub::HasHaptics()) ServiceHub::Haptics().SetEnabled(enabled);
}

}  // namespace OVCore::UI::Sound
