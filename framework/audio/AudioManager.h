#pragma once
// All game sound: one channel per mixer group (master, music, sound effects), addressed by index,
// and the music and sound-effect switches, saved in the "Audio" bucket and applied by moving the
// mixer to one of four snapshots. A plain object made once by the service start-up.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "framework/audio/AudioChannel.h"
#include "framework/audio/AudioClipReference.h"
#include "framework/audio/AudioSoundList.h"

namespace engine {
class AudioMixer;
class AudioMixerSnapshot;
class AudioSource;
}  // namespace engine

namespace OVAudio {

class AudioManager {
public:
    static constexpr int CHANNEL_ONESHOT = -1;  // no channel: play once at the world origin
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    static constexpr const char* KEY_MUSIC_ENABLED = "MUSIC_ENABLED";
    static constexpr const char* KEY_SFX_ENABLED = "SFX_ENABLED";

    // Supplies the mixer content; implemented by OVAudio::Interface::AudioInterface.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual engine::AudioMixer* GetAudioMixer() = 0;
        virtual engine::AudioMixerSnapshot* GetAllSnapshot() = 0;
        virtual engine::AudioMixerSnapshot* GetNoneSnapshot() = 0;
        virtual engine::AudioMixerSnapshot* GetMusicSnapshot() = 0;
        virtual engine::AudioMixerSnapshot* GetSFXSnapshot() = 0;
        virtual OVAudio::AudioSoundList* GetAudioSoundList() = 0;
    };
    using Callback = AudioChannel::Callback;

    // The four switch snapshots of one mix of the game (a mix for heating that sets the music under
    // the effects, say), so moving between mixes keeps the switches. All null: the delegate's own.
    struct Mix {
        engine::AudioMixerSnapshot* all = nullptr;
        engine::AudioMixerSnapshot* none = nullptr;
        engine::AudioMixerSnapshot* music = nullptr;  // music on, sound effects off
        engine::AudioMixerSnapshot* sfx = nullptr;    // sound effects on, music off
    };

    // Keeps the delegate (which must outlive the manager); without one there are no channels and
    // both switches stay on. Creates a channel object per mixer group, reads the switches, applies
    // the snapshot.
    void Initialise(IDelegate* del);

    bool MusicEnabled() const { return m_musicEnabled; }
    void SetMusicEnabled(bool enabled);
    bool SFXEnabled() const { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled);
    OVAudio::AudioSoundList* AudioSoundList() const;
    // Moves the mixer to `mix`'s snapshot for the switches, over `seconds` (real time); a switch set
    // later applies that mix's snapshot at once. A mix missing one of its snapshots is not used.
    void UseMix(const Mix& mix, float seconds = 0.f);

    // Out-of-range channels (any, including CHANNEL_ONESHOT) play the clip once at the origin.
    // A sound no mixer snapshot can silence (no mixer, no snapshot, or played at the origin) is
    // skipped while its switch is off (channel 1 the music switch, any other the sound effects
    // switch), and switching off stops what it is playing; without a mixer the clip's volume applies.
    void Play(const AudioClipReference& clipRef, int channel, uint64_t delay = 0, bool force = true, bool looping = false,
              Callback callback = {}, float pitch = 1.f);
    void PlayOneShot(const AudioClipReference& clip, int channel, float volume = 1.f, float pitch = 1.f);
    // Through the engine's temporary source at full volume; the position is not used.
    void PlayClipAtPoint(const AudioClipReference& clip, glm::vec3 position = glm::vec3(0.f));
    void Stop(int channel);  // nothing for an index out of range

    // These require a valid channel index and throw std::out_of_range otherwise.
    void SetLooping(int channel, bool looping);
    // Acts on the channel's source volume (not its base volume); fades over `time` seconds of game
    // time on the core routine runner when time > 0. The next Play sets the volume again.
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void PauseChannel(int channel, float time);
    void UnpauseChannel(int channel, float time);
    AudioChannel* GetChannel(int channel) const;
    engine::AudioSource* GetAudioSourceForChannel(int channel) const;

    size_t ChannelCount() const { return m_channels.size(); }

private:
    bool InRange(int channel) const { return channel >= 0 && static_cast<size_t>(channel) < m_channels.size(); }
    AudioChannel& Checked(int channel, const char* operation) const;
    void ApplySnapshot(float seconds = 0.f);
    void SaveSwitches();
    bool SwitchFor(int channel) const { return channel == CHANNEL_MUSIC ? m_musicEnabled : m_sfxEnabled; }
    // Whether a play on `channel` may sound: a channel the snapshots silence always may.
    bool MayPlay(int channel) const { return (m_snapshotApplies && InRange(channel)) || SwitchFor(channel); }
    void PlayUnmixed(const AudioClipReference& clip, int channel, float volume);
    void StopSwitchedOff();

    IDelegate* m_delegate = nullptr;
    Mix m_mix;
    std::vector<engine::Ref<AudioChannel>> m_channels;
    [[maybe_unused]] float m_musicPausePosition = 0.f;  // not used by any operation
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
    bool m_snapshotApplies = false;  // the switches are applied by a mixer snapshot
    // Sounds played at the origin, per switch (0 music, 1 sound effects), stopped when it goes off.
    std::vector<engine::Ref<engine::AudioSource>> m_unmixed[2];
    [[maybe_unused]] int m_oneShotIndex = 0;  // not used by any operation
};

}  // namespace OVAudio
