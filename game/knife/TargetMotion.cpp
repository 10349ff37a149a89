#include "game/knife/TargetMotion.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
constexpr float TAU = 6.28318530718f;
}

float TargetMotion::Angle(float t) const {
    return TAU * (t / std::max(m_period, 0.1f) + m_phase);
}

glm::vec3 TargetMotion::Offset(float t) const {
    const float wave = std::sin(Angle(t));
    glm::vec3 offset(m_slide * wave, 0.f, 0.f);
    // A pendulum's bob turns about the pivot above it: sideways and a little up at either end.
    const float roll = glm::radians(m_swing * wave);
    offset += glm::vec3(m_swingLength * std::sin(roll), m_swingLength * (1.f - std::cos(roll)), 0.f);
    return offset;
}

float TargetMotion::Roll(float t) const { return m_swing * std::sin(Angle(t)); }

void TargetMotion::OnCreate() {
    m_restPosition = GetTransform().LocalPosition();
    m_restEuler = GetTransform().LocalEulerAngles();
    m_time = 0.f;
}

void TargetMotion::OnUpdate() {
    // A cut piece belongs to its own motion now.
    if (const SlicedTag* tag = m_slicedTag.Get(); tag && tag->SideTag != SlicedTag::Side::NONE) return;
    m_time += engine::Time::DeltaTime();
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(m_restPosition + Offset(m_time));
    t.SetLocalEulerAngles(m_restEuler + glm::vec3(0.f, 0.f, Roll(m_time)));
}
