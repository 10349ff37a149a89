/*
 * Reads and writes the switch through the core services; without them a read answers true and a
 * write is dropped.
 */
#include "framework/haptics/HapticsSwitchStore.h"

#include "framework/core/ServiceHub.h"

namespace OVHaptics::Haptics::HapticsSwitchStore {

bool Read(const char* key) {
    if (!OVCore::ServiceHub::HasCore()) return true;
    return OVCore::ServiceHub::Core().GetBool(key, true);
}

void Write(const char* key, bool value) {
    if (OVCore::ServiceHub::HasCore()) OVCore::ServiceHub::Core().SetBool(key, value);
}

}  // namespace OVHaptics::Haptics::HapticsSwitchStore
