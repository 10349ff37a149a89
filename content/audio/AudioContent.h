#pragma once
// The game's audio content: the mixer (Master, with Music and SFX under it, in that order), its four
// snapshots and the sound list, handed to the audio manager through an AudioInterface.
#include <memory>

#include "framework/audio/AudioInterface.h"
#include "framework/audio/DefaultMixer.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace content {

std::shared_ptr<OVAudio::AudioSoundList> BuildAudioSoundList();

// Adds an AudioInterface holding the mixer and the sound list to `host`.
OVAudio::Interface::AudioInterface* AddAudioInterface(engine::SceneObject& host);

}  // namespace content
