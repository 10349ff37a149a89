/*
 * Creates the hub's AudioAccess unless one exists; then the manager passed in is ignored.
 */
#include "framework/audio/AudioAccess.h"

namespace OVCore {

void ServiceHub::InitialiseAudioServiceHub(OVAudio::AudioManager* audioManager) {
    Beside<AudioAccess>& access = Instance().m_audioAccess;
    if (!access) access = {new AudioAccess(audioManager), [](AudioAccess* a) { delete a; }};
}

}  // namespace OVCore
