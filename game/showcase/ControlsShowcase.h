#pragma once
// Behaviours of the showcase's controls panel: bodies steered by the virtual joystick and by the
// offset control (each answers only drags that start on its half of the screen, since both controls
// hear every touch-area press), targets orbiting in and out of view, and enter/exit counters for
// their edge indicators.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "framework/gameplay/input/Controllables.h"

class DragSteeredBody : public engine::Component, public OVGameplay::IJoyControllable, public OVGameplay::IOffsetControllable {
public:
    bool m_leftHalf = true;       // the half of the screen whose drags steer this body
    bool m_velocity = true;       // joystick: the offset is a speed; offset control: a displacement
    float m_scale = 20.f;         // world units per screen width (per second, for a speed)
    glm::vec2 m_min{0.f}, m_max{0.f};  // the box the body stays in
    engine::Ref<engine::SceneObject> m_knob;  // the joystick's knob, shown only for this body's drags

    void ControlChanged(glm::vec2 offset) override;
    void ControlStop() override { m_steering = false; }
    void ControlStart() override;
    bool Steering() const { return m_steering; }

private:
    bool m_steering = false;
    glm::vec3 m_dragStart{0.f};
};

// The joystick's moving knob, a child of the knob the joystick keeps at the drag's origin: it sits
// under the finger, never further from the origin than the stick's follow distance, so the stick is
// seen to move while its origin stays put.
class JoystickThumb : public engine::Component {
public:
    void OnEnable() override { OnLateUpdate(); }
    void OnLateUpdate() override;
};

// Moves along a circle around m_centre, leaving the screen at the sides.
class OrbitingTarget : public engine::Component {
public:
    glm::vec3 m_centre{0.f};
    float m_radius = 7.f;
    float m_speed = 0.6f;  // radians per second
    float m_angle = 0.f;
    void OnUpdate() override;
};

// Registers the panel's targets with the indicators and counts their first entries and exits.
class IndicatorCounters : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_targets;
    engine::Ref<engine::ui::Text> m_label;
    int Entered() const { return m_entered; }
    int Exited() const { return m_exited; }
    void OnStart() override;
    void OnDestroy() override;

private:
    void Refresh();
    int m_entered = 0, m_exited = 0;
};
