#pragma once
#include <cstdint>

namespace OVHaptics::Haptics {

// HapticsManager::HapticType; declared apart so device classes need not see the manager.
enum class HapticType : int32_t {
    SELECTION = 0,
    LIGHT = 1,
    MEDIUM = 2,
    HEAVY = 3,
    NOTIFICATION = 4,
    SUCCESS = 5,
    WARNING = 6,
    FAIL = 7,
};

}  // namespace OVHaptics::Haptics
