#pragma once
// The hub's audio accessor: forwards to the audio manager.
#include "framework/core/ServiceHub.h"

namespace OVCore {

class ServiceHub::AudioAccess {
public:
    explicit AudioAccess(OVAudio::AudioManager* audioManager) : m_audioManager(audioManager) {}
    OVAudio::AudioManager* GetAudioManager() const { return m_audioManager; }

private:
    OVAudio::AudioManager* m_audioManager = nullptr;
};

}  // namespace OVCore
