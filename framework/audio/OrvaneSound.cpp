// The sound shortcuts of the facade, beside the service they reach.
#include "framework/audio/AudioAccess.h"
#include "framework/core/Orvane.h"

using OVCore::ServiceHub;

// The channel comes near the end here, while AudioManager::Play takes it second, so arguments
// cannot be copied across unchanged. Depends on the audio service that Bootstrap::OnCreate
// registers with the hub.
void Orvane::PlaySFX(const OVAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping, Callback callback,
                     int channel, float pitch) {
    ServiceHub::Audio().PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

void Orvane::PlayMusic(const OVAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping, Callback callback,
                       int channel, float pitch) {
    ServiceHub::Audio().PlayMusic(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}

void Orvane::PlayOneShotSFX(const OVAudio::AudioClipReference& clip, float volume, int channel, float pitch) {
    ServiceHub::Audio().PlayOneShotSFX(clip, volume, channel, pitch);
}

// Acts on whichever channel index it is given: passing the music channel stops the music. It ends
// the whole channel, not one particular clip.
void Orvane::StopSFX(int channel) { ServiceHub::Audio().Stop(channel); }
void Orvane::SetChannelVolume(int channel, float volume) { ServiceHub::Audio().SetChannelVolume(channel, volume); }
void Orvane::SetChannelVolumeInTime(int channel, float volume, float time) {
    ServiceHub::Audio().SetChannelVolumeInTime(channel, volume, time);
}
