#include "framework/audio/AudioSwitchStore.h"

#include "framework/core/ServiceHub.h"

namespace OVAudio::AudioSwitchStore {

bool Read(const char* key) {
    if (!OVCore::ServiceHub::HasCore()) return true;
    return OVCore::ServiceHub::Core().GetInt(key, 1) == 1;
}

void Write(const char* key, bool value) {
    if (OVCore::ServiceHub::HasCore()) OVCore::ServiceHub::Core().SetBool(key, value);
}

}  // namespace OVAudio::AudioSwitchStore
