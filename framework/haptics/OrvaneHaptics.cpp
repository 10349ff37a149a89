// The haptics shortcuts of the facade, beside the service they reach.
#include "framework/core/Orvane.h"
#include "framework/haptics/HapticsAccess.h"

using OVCore::ServiceHub;

// Passes the facade's haptics calls to the haptics service, looking it up in the hub on each call
// and keeping no state here.
void Orvane::TriggerHaptics(OVHaptics::Haptics::HapticType type) { ServiceHub::Haptics().Trigger(type); }
// The type is fixed at MEDIUM and useRealTime stays at the longer overload's default.
void Orvane::TriggerHapticsBurst(int hapticBurstAmount, float timeBetweenHapticsBurst) {
    TriggerHapticsBurst(hapticBurstAmount, timeBetweenHapticsBurst, OVHaptics::Haptics::HapticType::MEDIUM);
}

void Orvane::TriggerHapticsBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, OVHaptics::Haptics::HapticType hapticType,
                                 bool useRealTime) {
    ServiceHub::Haptics().TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime);
}
