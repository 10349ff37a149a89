#pragma once
// The game's audio content: its sound list, handed to the audio manager through an AudioInterface
// with the framework's default mixer.
#include <memory>

#include "framework/audio/AudioInterface.h"
#include "framework/audio/DefaultMixer.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace content {

std::shared_ptr<OVAudio::AudioSoundList> BuildAudioSoundList();

// Adds an AudioInterface holding the default mixer and the sound list to `host`.
OVAudio::Interface::AudioInterface* AddAudioInterface(engine::SceneObject& host);

}  // namespace content
