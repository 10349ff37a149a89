#pragma once
// One mixer group's player: a persistent object with one audio source routed to the group.
#include <cstdint>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "framework/audio/AudioClipReference.h"

namespace engine {
class AudioMixerGroup;
}

namespace OVAudio {

class AudioChannel : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Adds the audio source to this object and routes it to the group.
    void Init(engine::AudioMixerGroup* mixerGroup);

    void SetVolume(float volume) { m_baseVolume = volume; }
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }
    void SetLooping(bool looping);

    // Nothing without a clip, or while playing unless forced. The callback runs one clip length of
    // game time after the call (start delay and pitch not counted), then whatever callback the
    // channel holds at that moment; nothing cancels the wait.
    void Play(const AudioClipReference& clip, uint64_t delay, bool force, bool looping, Callback callback, float pitch);
    // Overlaps the clip at clip.volume × volume; then sets the source's pitch for all it plays.
    void PlayOneShot(const AudioClipReference& clip, float volume, float pitch);
    void Stop();
    engine::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    engine::AudioMixerGroup* GetAudioMixerGroup() const { return m_audioMixerGroup; }

    // At once for a time of about 0; otherwise a fade to silence (then paused) or back to the base
    // volume over about `time` seconds of game time.
    void Pause(float time);
    void Unpause(float time);

    float m_baseVolume = 1.f;

private:
    engine::Routine WaitForClipEnd(float length);
    engine::Routine Fade(float target, float time);

    engine::Ref<engine::AudioSource> m_audioSource;
    Callback m_callback;
    engine::AudioMixerGroup* m_audioMixerGroup = nullptr;
    bool m_channelPaused = false;
    engine::RoutineHandle m_pauseFn;
};

}  // namespace OVAudio
