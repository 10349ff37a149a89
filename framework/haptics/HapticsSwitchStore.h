#pragma once
// The vibration switch in the save store, reached through the core services.
namespace OVHaptics::Haptics::HapticsSwitchStore {

bool Read(const char* key);  // default on
void Write(const char* key, bool value);

}  // namespace OVHaptics::Haptics::HapticsSwitchStore
