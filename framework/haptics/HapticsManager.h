#pragma once
// Short vibration feedback: on request, as timed bursts, and whenever a selectable UI control is
// pressed. A saved switch ("haptic_enabled" in "BUCKET_HAPTIC_MANAGER") turns it off; a device
// judged too weak reports unsupported and then every trigger does nothing.
#include <memory>

#include "engine/core/Component.h"
#include "framework/haptics/HapticType.h"
#include "framework/haptics/HapticsBase.h"

namespace OVHaptics::Haptics {

class HapticsManager : public engine::Component {
public:
    using HapticType = OVHaptics::Haptics::HapticType;

    static constexpr const char* KEY_ENABLED = "haptic_enabled";
    static constexpr const char* DONT_TRIGGER_HAPTIC_TAG = "DontTriggerHaptic";

    // The desktop device (controller rumble when the runtime has a window); the support check runs once.
    void Initialise();
    // The same with a device of the caller's choosing (another platform, or a test's).
    void Initialise(std::unique_ptr<HapticsBase> haptics);

    bool Enabled() const;  // read from the store on every query; default on
    void SetEnabled(bool enabled);
    bool Supported() const { return m_supported; }

    void Trigger(HapticType type);
    // `hapticBurstAmount` pulses, each followed by a pause of timeBetweenHapticsBurst × r seconds,
    // r uniform in [0, 1) drawn per pulse; real time or game time.
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType, bool useRealTime);

    // Automatic feedback runs after the UI event system, so a press is seen in its own frame.
    void OnLateUpdate() override;

    HapticsBase* Device() const { return m_haptics.get(); }

private:
    engine::Routine PlayBurstSequence(int hapticBurstAmount, float timeBetweenHaptics, HapticType hapticType, bool useRealTime);

    std::unique_ptr<HapticsBase> m_haptics;
    bool m_supported = false;
};

}  // namespace OVHaptics::Haptics
