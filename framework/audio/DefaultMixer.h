#pragma once
// The mixer (Master, with Music and SFX under it, in that order) and its four snapshots.
#include "framework/audio/AudioInterface.h"

namespace engine {
class AudioSystem;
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

}  // namespace content
