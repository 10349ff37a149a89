#pragma once
// The counting shared by the coin and resource counters: the label moves towards each new target
// in steps of the remaining difference ÷ m_valueInterpSpeed (truncated, at least one), one step
// every m_valueDelay seconds of real time (a counter keeps counting when the game's time stands
// still), with an optional haptic tick while it counts.
//
// A divisor below 1 is raised to 1, so no authored value can divide by zero or count away from the
// target. The difference stops at the 64-bit limits, so counting across the whole range works.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/haptics/HapticType.h"

namespace OVGameplay {

class CountingWidget : public engine::Component {
public:
    int32_t m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    bool m_hapticsEnabled = false;
    float m_timeBetweenHaptics = 0.2f;
    OVHaptics::Haptics::HapticType m_hapticType = OVHaptics::Haptics::HapticType::LIGHT;

    // animate false: the label jumps; true: it counts from the previous target.
    void SetValue(int64_t newValue, bool animate);
    int64_t Value() const { return m_value; }
    int64_t FollowValue() const { return m_followValue; }

    // One counting step (the routine runs one every m_valueDelay seconds).
    void Step();
    static int64_t StepSize(int64_t value, int64_t followValue, int32_t divisor);

protected:
    // Sets both values and the label at once, and starts counting.
    void StartCounting(int64_t value);
    virtual std::string LabelText(int64_t shown) const = 0;
    virtual engine::ui::Text* Label() const = 0;
    void WriteLabel();

    float m_hapticTimer = 0.f;
    int64_t m_value = 0;
    int64_t m_followValue = 0;

private:
    engine::Routine Count();
    bool m_counting = false;
};

}  // namespace OVGameplay
