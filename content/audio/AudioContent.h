#pragma once
// The game's audio content: the mixer (Master, with Music and SFX under it, in that order), its four
// snapshots and the sound list, handed to the audio manager through an AudioInterface.
#include <memory>

#include "framework/audio/AudioInterface.h"

namespace engine {
class AudioSystem;
class SceneObject;
}  // namespace engine

namespace content {

inline constexpr const char* GAME_MIXER = "GameMixer";

// Creates the mixer on first call; later calls return the same content.
struct GameMixer {
    engine::AudioMixer* mixer;
    engine::AudioMixerSnapshot* all;
    engine::AudioMixerSnapshot* none;
    engine::AudioMixerSnapshot* music;  // music on, sound effects off
    engine::AudioMixerSnapshot* sfx;    // sound effects on, music off
};
GameMixer BuildGameMixer(engine::AudioSystem& audio);

std::shared_ptr<OVAudio::AudioSoundList> BuildAudioSoundList();

// Adds an AudioInterface holding the mixer and the sound list to `host`.
OVAudio::Interface::AudioInterface* AddAudioInterface(engine::SceneObject& host);

}  // namespace content
