/*
 * Gives the hub's users one object for playing, stopping and mixing sound, passing calls on to an
 * audio manager it does not own. That manager must be non-null before a forwarding call and must
 * outlive this object.
 */
#pragma once
// The hub's audio accessor: forwards to the audio manager.
#include <cstdint>

#include "framework/audio/AudioManager.h"
#include "framework/core/ServiceHub.h"

namespace OVCore {

class ServiceHub::AudioAccess {
public:
    using Callback = OVAudio::AudioManager::Callback;

    explicit AudioAccess(OVAudio::AudioManager* audioManager) : m_audioManager(audioManager) {}
    OVAudio::AudioManager* GetAudioManager() const { return m_audioManager; }

    void PlaySFX(const OVAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping, Callback callback,
                 int channel, float pitch) {
        // The channel moves up to second place here. Integers and bools convert to one another
        // silently, so a mixed-up order would still compile.
        m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
    }
    void PlayMusic(const OVAudio::AudioClipReference& clipRef, uint64_t delay, bool force, bool looping, Callback callback,
                   int channel, float pitch) {
        // The same call as in PlaySFX: the channel argument, not the choice of method, tells the
        // manager where to play.
        m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
    }
    void PlayOneShotSFX(const OVAudio::AudioClipReference& clip, float volume, int channel, float pitch) {
        m_audioManager->PlayOneShot(clip, channel, volume, pitch);
    }
    // An immediate change is a timed one of zero seconds, so both setters share one path in the
    // manager.
    void SetChannelVolume(int channel, float volume) { m_audioManager->SetChannelVolumeInTime(channel, volume, 0.f); }
    void SetChannelVolumeInTime(int channel, float volume, float time) {
        m_audioManager->SetChannelVolumeInTime(channel, volume, time);
    }
    void Stop(int channel) { m_audioManager->Stop(channel); }
    OVAudio::AudioSoundList* AudioSoundList() const { return m_audioManager->AudioSoundList(); }
    bool SFXEnabled() const { return m_audioManager->SFXEnabled(); }
    void SetSFXEnabled(bool enabled) { m_audioManager->SetSFXEnabled(enabled); }
    bool MusicEnabled() const { return m_audioManager->MusicEnabled(); }
    void SetMusicEnabled(bool enabled) { m_audioManager->SetMusicEnabled(enabled); }

private:
    OVAudio::AudioManager* m_audioManager = nullptr;
};

}  // namespace OVCore
