/*
 * Moves a shown number towards a target one step at a time. SetValue and StartCounting set the
 * target and the number shown; Count, an endless routine, calls Step, which advances the shown
 * number and rewrites the label. Only StartCounting starts that routine here, so it has to come
 * before an animated SetValue can play out by itself.
 */
#include "framework/gameplay/progression/CountingWidget.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "framework/haptics/HapticsAccess.h"
#include "framework/core/Saturating.h"
#include "framework/core/ServiceHub.h"

namespace OVGameplay {

// With divisor 4, a difference of 10 gives 2, then 8 gives 2 and 6 gives 1. From 3 down the
// division yields 0, so the sign alone supplies the step and the target is hit exactly.
int64_t CountingWidget::StepSize(int64_t value, int64_t followValue, int32_t divisor) {
    if (value == followValue) return 0;
    const int64_t step = OVCore::Math::SaturatingSub(value, followValue) / std::max<int32_t>(divisor, 1);
    if (step != 0) return step;
    return value > followValue ? 1 : -1;
}

void CountingWidget::SetValue(int64_t newValue, bool animate) {
    if (animate) {
        // Repeating the current target leaves a running count alone; a new target first snaps the
        // shown number to the old one.
        if (newValue != m_value) m_followValue = m_value;
    } else {
        m_followValue = newValue;
    }
    m_value = newValue;
    WriteLabel();
}

void CountingWidget::StartCounting(int64_t value) {
    m_valueInterpSpeed = std::max<int32_t>(m_valueInterpSpeed, 1);
    m_value = m_followValue = value;
    WriteLabel();
    // A second routine would double the counting speed.
    if (!m_counting) {
        m_counting = true;
        StartRoutine(Count());
    }
}

void CountingWidget::Step() {
    const int64_t step = StepSize(m_value, m_followValue, m_valueInterpSpeed);
    if (step == 0) return;
    m_followValue += step;
    if (m_hapticsEnabled) {
        m_hapticTimer += engine::Time::UnscaledDeltaTime();
        if (m_hapticTimer >= m_timeBetweenHaptics) {
            if (OVCore::ServiceHub::HasHaptics()) OVCore::ServiceHub::Haptics().Trigger(m_hapticType);
            m_hapticTimer -= m_timeBetweenHaptics;
        }
    }
    WriteLabel();
}

void CountingWidget::WriteLabel() {
    if (engine::ui::Text* label = Label()) label->SetText(LabelText(m_followValue));
}

engine::Routine CountingWidget::Count() {
    for (;;) {
        co_await engine::RealSeconds{m_valueDelay};
        Step();
    }
}

}  // namespace OVGameplay
