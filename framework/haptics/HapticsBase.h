#pragma once
// The device side of haptics. HapticsDesktop is the one built here; a phone build adds its own
// implementation (HapticsAndroid, the view's key-press feedback) behind this same interface.
#include "framework/haptics/HapticType.h"

namespace OVHaptics::Haptics {

class HapticsBase {
public:
    virtual ~HapticsBase() = default;
    virtual bool IsSupported() = 0;
    virtual void Trigger(HapticType type) = 0;
};

}  // namespace OVHaptics::Haptics
