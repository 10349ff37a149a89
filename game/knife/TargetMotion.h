#pragma once
// A target that will not hold still: it slides from side to side across the track, or swings like a
// pendulum from a point above it, until it is cut. Both halves of a cut stop moving and fly as any
// cut piece does. The motion is about the pose it was created in, in its parent's axes.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/knife/Sliceable.h"

class TargetMotion : public engine::Component {
public:
    float m_slide = 0.f;         // metres either side along x
    float m_swing = 0.f;         // degrees either side about z
    float m_swingLength = 1.f;   // metres from the pendulum's pivot down to the object's centre
    float m_period = 2.f;        // seconds per full cycle
    float m_phase = 0.f;         // 0..1 of a cycle at the start
    engine::Ref<SlicedTag> m_slicedTag;

    // The offset from the rest pose and the roll about z, in degrees, `t` seconds into the motion.
    glm::vec3 Offset(float t) const;
    float Roll(float t) const;

    void OnCreate() override;
    void OnUpdate() override;

private:
    float Angle(float t) const;
    glm::vec3 m_restPosition{0.f};
    glm::vec3 m_restEuler{0.f};
    float m_time = 0.f;
};
