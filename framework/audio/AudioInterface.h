#pragma once
// The start-up scene's audio content handed to the audio manager: the mixer, its four snapshots
// and the sound list, set by content/ when the scene is built.
#include <memory>

#include "engine/core/Component.h"
#include "framework/audio/AudioManager.h"

namespace OVAudio::Interface {

class AudioInterface : public engine::Component, public AudioManager::IDelegate {
public:
    engine::AudioMixer* GetAudioMixer() override { return m_audioMixer; }
    engine::AudioMixerSnapshot* GetAllSnapshot() override { return m_allSnapshot; }
    engine::AudioMixerSnapshot* GetNoneSnapshot() override { return m_noneSnapshot; }
    engine::AudioMixerSnapshot* GetMusicSnapshot() override { return m_musicSnapshot; }
    engine::AudioMixerSnapshot* GetSFXSnapshot() override { return m_sfxSnapshot; }
    OVAudio::AudioSoundList* GetAudioSoundList() override { return m_audioSoundList.get(); }

    engine::AudioMixer* m_audioMixer = nullptr;
    engine::AudioMixerSnapshot* m_allSnapshot = nullptr;
    engine::AudioMixerSnapshot* m_noneSnapshot = nullptr;
    engine::AudioMixerSnapshot* m_musicSnapshot = nullptr;
    engine::AudioMixerSnapshot* m_sfxSnapshot = nullptr;
    std::shared_ptr<OVAudio::AudioSoundList> m_audioSoundList;
};

}  // namespace OVAudio::Interface
