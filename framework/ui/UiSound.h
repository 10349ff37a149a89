#pragma once
// The few service calls the UI shell makes, in one place: button sounds through the audio
// accessor and the switches behind the settings popup. Each degrades to nothing (or "off" /
// "unsupported") when its service has not been started, so screens and popups work without them.
#include "framework/audio/AudioSoundList.h"

namespace OVCore::UI::Sound {

// ServiceHub::Audio().PlaySFX(list.*clip, delay 0, force, no loop, no callback, channel 2, pitch 1).
void PlayUi(OVAudio::AudioClipReference OVAudio::AudioSoundList::*clip);
inline void ButtonPositive() { PlayUi(&OVAudio::AudioSoundList::ButtonPositive); }
inline void ButtonNegative() { PlayUi(&OVAudio::AudioSoundList::ButtonNegative); }

bool SFXEnabled();
void SetSFXEnabled(bool enabled);
bool HapticsSupported();
bool HapticsEnabled();
void SetHapticsEnabled(bool enabled);

}  // namespace OVCore::UI::Sound
