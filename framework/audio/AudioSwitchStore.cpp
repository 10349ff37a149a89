#include "framework/audio/AudioSwitchStore.h"

namespace OVAudio::AudioSwitchStore {

// Wired to the core services once they exist; until then the switches are not persisted.
bool Read(const char*) { return true; }
void Write(const char*, bool) {}

}  // namespace OVAudio::AudioSwitchStore
