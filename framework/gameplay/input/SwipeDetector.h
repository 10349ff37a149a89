#pragma once
// Recognises quick straight swipes of the primary pointer and fires one of four callback lists.
// A swipe is a press and a release seen by this detector, longer than m_minDist pixels and faster
// than m_minSpeed pixels per second, within m_maxAngleDiff degrees of an axis (y grows upwards).
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace OVGameplay {

class SwipeDetector : public engine::Component {
public:
    using Callbacks = std::vector<std::function<void()>>;

    float m_maxAngleDiff = 45.f;  // degrees
    float m_minDist = 60.f;       // pixels
    float m_minSpeed = 1500.f;    // pixels per second
    Callbacks m_onSwipeUp;
    Callbacks m_onSwipeDown;
    Callbacks m_onSwipeLeft;
    Callbacks m_onSwipeRight;
    glm::vec2 m_startPos{0.f};
    float m_mouseDownTime = 0.f;

    void OnUpdate() override;
};

}  // namespace OVGameplay
