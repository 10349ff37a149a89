#pragma once
// Plays clips from a scene object: one main voice (Play) plus any number of overlapping one-shots,
// all following the source's volume, pitch, output group and pause state. Disabling or destroying
// the source stops it. Sound is not positioned: the transform only records where a sound was played.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixEngine.h"
#include "engine/core/Component.h"

namespace engine {

class AudioMixerGroup;
class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource() = default;
    // A copy takes the settings, not what is playing.
    AudioSource(const AudioSource& other);

    void OnDisable() override;
    void OnDestroy() override;

    void SetClip(AudioClipPtr clip) { m_clip = std::move(clip); }
    const AudioClipPtr& Clip() const { return m_clip; }
    void SetVolume(float volume);  // clamped to [0, 1]
    float Volume() const { return m_volume; }
    void SetPitch(float pitch);    // clamped to [0, 3]
    float Pitch() const { return m_pitch; }
    void SetLoop(bool loop);
    bool Loop() const { return m_loop; }
    void SetOutputGroup(AudioMixerGroup* group);  // null: straight to the output
    AudioMixerGroup* OutputGroup() const { return m_output; }

    // Restarts the clip from its beginning after `delaySamples` frames at 44,100 Hz; playing
    // (IsPlaying) from the call on. Nothing without a clip. One-shots keep playing.
    void Play(uint64_t delaySamples = 0);
    // Overlaps the clip at volumeScale × the source volume; unaffected by a later Play.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.f);
    void Stop();     // the clip and every one-shot
    void Pause();
    void UnPause();  // nothing unless paused
    bool IsPlaying() const;  // a voice is active and not paused
    bool IsPaused() const { return m_paused; }
    float Time() const;          // seconds into the clip of the main voice
    uint64_t TimeSamples() const;

    // A temporary object "One shot audio" at `position` that plays the clip once at `volume` and is
    // destroyed when it ends. Returns its source; null without a clip or a current runtime.
    static AudioSource* PlayClipAtPoint(const AudioClipPtr& clip, glm::vec3 position, float volume = 1.f);

private:
    AudioSystem& System();
    VoiceSettings Settings() const;
    void Apply();

    AudioClipPtr m_clip;
    float m_volume = 1.f;
    float m_pitch = 1.f;
    bool m_loop = false;
    AudioMixerGroup* m_output = nullptr;
    bool m_paused = false;
    AudioSystem* m_system = nullptr;
    VoiceId m_voice;
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    std::vector<OneShot> m_oneShots;
};

}  // namespace engine
