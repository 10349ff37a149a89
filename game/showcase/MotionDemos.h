#pragma once
// Behaviours of the motion panels of the showcase: a dot riding an ease graph, and objects that
// move, scale, turn or change colour back and forth through the fire-and-forget motion routines.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "framework/gameplay/motion/OVEase.h"

// Runs along its graph (origin = where x 0, value 0 is drawn; size = one unit of x and of value)
// over m_period seconds, rests m_rest seconds at the end, and starts again.
class EaseDot : public engine::Component {
public:
    OVGameplay::OVEase::Type m_type = OVGameplay::OVEase::Type::LINEAR;
    glm::vec3 m_origin{0.f};
    glm::vec2 m_size{1.f};
    float m_period = 2.f;
    float m_rest = 0.6f;

    void OnStart() override;
    void OnUpdate() override;

private:
    OVGameplay::OVEase::EaseFunction m_ease;
    float m_time = 0.f;
};

// Plays one motion routine from m_from to m_to, then back, for as long as it lives. The routines
// run on the shared runner, so destroying the object is what stops them.
class MotionLoop : public engine::Component {
public:
    enum class Kind { Move, Scale, Turn, Colour, Fade };
    Kind m_kind = Kind::Move;
    OVGameplay::OVEase::Type m_type = OVGameplay::OVEase::Type::LINEAR;
    glm::vec4 m_from{0.f}, m_to{1.f};  // positions and scales use x, y, z; turns are Euler angles
    float m_duration = 1.f;
    float m_pause = 0.3f;  // between legs
    bool m_clamp = true;

    void OnStart() override;

private:
    void Leg(bool forwards);
};
