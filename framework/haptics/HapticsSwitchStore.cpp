#include "framework/haptics/HapticsSwitchStore.h"

namespace OVHaptics::Haptics::HapticsSwitchStore {

namespace {
bool s_enabled = true;
}

// Wired to the core services once they exist.
bool Read(const char*) { return s_enabled; }
void Write(const char*, bool value) { s_enabled = value; }

}  // namespace OVHaptics::Haptics::HapticsSwitchStore
