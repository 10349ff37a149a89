/*
 * Remembers where and when the pointer went down, and judges the whole gesture at its release. The
 * path in between is not examined, only the straight line from press to release. Speed and
 * distance are tested first, then the direction picks at most one callback list.
 */
#include "framework/gameplay/input/SwipeDetector.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace OVGameplay {
namespace {

constexpr float RAD_TO_DEG = 57.29578f;

float AngleTo(glm::vec2 direction, glm::vec2 axis) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    return std::acos(std::clamp(glm::dot(direction, axis), -1.f, 1.f)) * RAD_TO_DEG;
}

void Fire(const SwipeDetector::Callbacks& callbacks) {
    // Copy: a callback may rewire the detector.
    SwipeDetector::Callbacks copy = callbacks;
    for (auto& cb : copy)
        if (cb) cb();
}

}  // namespace

void SwipeDetector::OnUpdate() {
    const engine::InputState& input = GetRuntime().GetInput();
    const float now = static_cast<float>(engine::Time::Now());
    if (input.GetPointerDown()) {
        m_startPos = input.PointerPosition();
        m_mouseDownTime = now;
    }
    if (!input.GetPointerUp()) return;

    const glm::vec2 delta = input.PointerPosition() - m_startPos;
    const float distance = glm::length(delta);
    const float elapsed = now - m_mouseDownTime;
    // A release in the frame of its press has no duration: it counts as infinitely fast.
    const float speed = elapsed > 0.f ? distance / elapsed : (distance > 0.f ? INFINITY : 0.f);
    if (!(speed > m_minSpeed && distance > m_minDist)) return;

    const glm::vec2 direction = delta / distance;
    // The angle from left also serves for right, as 180 minus it. Direction (0.8, 0.6) is about
    // 143 degrees from left, so 37 from right, and counts as a right swipe at the default 45.
    const float a = AngleTo(direction, {-1.f, 0.f});
    if (a < m_maxAngleDiff) {
        Fire(m_onSwipeLeft);
    } else if (180.f - a < m_maxAngleDiff) {
        Fire(m_onSwipeRight);
    } else {
        const float b = AngleTo(direction, {0.f, 1.f});
        if (b < m_maxAngleDiff)
            Fire(m_onSwipeUp);
        else if (180.f - b < m_maxAngleDiff)
            Fire(m_onSwipeDown);
    }
}

}  // namespace OVGameplay
