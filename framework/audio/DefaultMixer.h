#pragma once
// The mixer (Master, with Music and SFX under it, in that order) and its four snapshots.
#include <memory>
#include <string>

#include "framework/audio/AudioInterface.h"

namespace engine {
class AudioSystem;
class SceneObject;
}  // namespace engine

namespace OVAudio {

inline constexpr const char* DEFAULT_MIXER = "GameMixer";

// Creates the mixer on first call; later calls return the same content.
struct DefaultMixer {
    engine::AudioMixer* mixer;
    engine::AudioMixerSnapshot* all;
    engine::AudioMixerSnapshot* none;
    engine::AudioMixerSnapshot* music;  // music on, sound effects off
    engine::AudioMixerSnapshot* sfx;    // sound effects on, music off
};
DefaultMixer BuildDefaultMixer(engine::AudioSystem& audio);

// A mix of the default mixer with the music group at `musicDb` and the effects at `sfxDb` (its four
// switch snapshots are named "<name>", "<name> Music", "<name> SFX", "<name> None"; made on first
// call, the same snapshots after).
AudioManager::Mix BuildDefaultMix(engine::AudioSystem& audio, const std::string& name, float musicDb, float sfxDb);

// Adds an AudioInterface holding the default mixer and `sounds` (none when null) to `host`.
Interface::AudioInterface* AddDefaultAudioInterface(engine::SceneObject& host, std::shared_ptr<AudioSoundList> sounds);

}  // namespace OVAudio
