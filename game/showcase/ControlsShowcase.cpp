/*
 * Moves the bodies, targets and knob of a controls panel and keeps a label of indicator counts.
 * Where a drag starts decides whether a body answers it; the changes that follow move the body
 * only if it does, and the end of the drag clears that. The targets circle by frame time, while
 * the callbacks registered with the indicators add to the counts and rewrite the label.
 */
#include "game/showcase/ControlsShowcase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/input/OnScreenIndicators.h"
#include "framework/gameplay/input/VirtualJoystick.h"

void DragSteeredBody::ControlStart() {
    const engine::InputState& input = GetRuntime().GetInput();
    const bool onLeft = input.PointerPosition().x < static_cast<float>(input.ScreenWidth()) / 2.f;
    // A press at x 300 on a 1080-wide screen is on the left half, so a body with m_leftHalf false
    // sits that drag out.
    m_steering = onLeft == m_leftHalf;
    m_dragStart = GetTransform().LocalPosition();
    // The joystick shows its knob after this call: only for drags this body answers.
    if (m_knob)
        if (auto* stick = OVGameplay::VirtualJoystick::InstanceIfExists()) stick->RegisterUIVisuals(m_steering ? m_knob.Get() : nullptr);
}

void DragSteeredBody::ControlChanged(glm::vec2 offset) {
    if (!m_steering) return;
    // With scale 20, an offset of 0.25 means 5 units per second added to the current position, or
    // 5 units from where the drag began; in the second case returning the finger returns the body.
    glm::vec3 p = m_velocity ? GetTransform().LocalPosition() + glm::vec3(offset * m_scale * engine::Time::DeltaTime(), 0.f)
                             : m_dragStart + glm::vec3(offset * m_scale, 0.f);
    p.x = std::clamp(p.x, m_min.x, m_max.x);
    p.y = std::clamp(p.y, m_min.y, m_max.y);
    GetTransform().SetLocalPosition(p);
}

void OrbitingTarget::OnUpdate() {
    m_angle += m_speed * engine::Time::DeltaTime();
    GetTransform().SetLocalPosition(m_centre + glm::vec3(std::cos(m_angle), std::sin(m_angle), 0.f) * m_radius);
}

void IndicatorCounters::OnStart() {
    for (auto& target : m_targets) {
        // The callbacks hold a Ref rather than this, and do nothing once it no longer resolves.
        engine::Ref<IndicatorCounters> self(this);
        OVGameplay::OnScreenIndicators::AddTarget(
            target.Get(),
            [self] {
                if (IndicatorCounters* c = self.Get()) ++c->m_entered, c->Refresh();
            },
            [self] {
                if (IndicatorCounters* c = self.Get()) ++c->m_exited, c->Refresh();
            });
    }
    Refresh();
}

void IndicatorCounters::OnDestroy() {
    for (auto& target : m_targets) OVGameplay::OnScreenIndicators::RemoveTarget(target.Get());
}

void IndicatorCounters::Refresh() {
    if (engine::ui::Text* label = m_label.Get())
        label->SetText("entered " + std::to_string(m_entered) + " · left " + std::to_string(m_exited));
}

void JoystickThumb::OnLateUpdate() {
    auto* stick = OVGameplay::VirtualJoystick::InstanceIfExists();
    engine::ui::Canvas* canvas = stick ? stick->m_canvas.Get() : nullptr;
    engine::Transform* knob = GetTransform().Parent();
    if (!canvas || !knob) return;
    const engine::InputState& input = GetRuntime().GetInput();
    const glm::vec2 screen{static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
    if (screen.x <= 0.f || screen.y <= 0.f) return;
    const auto* rect = canvas->Owner().GetComponent<engine::ui::RectTransform>();
    const glm::vec2 size = rect ? rect->Size() : canvas->Size();
    // The finger in the knob's canvas units, as the joystick places the knob.
    const glm::vec2 finger = (input.PointerPosition() / screen - 0.5f) * size;
    glm::vec2 offset = finger - glm::vec2(knob->LocalPosition());
    const float reach = stick->m_followDistance * size.x;  // the follow distance is in screen widths
    // With a follow distance of 0.1 on a 1080-unit canvas the reach is 108, so an offset 216 long
    // is halved and keeps its direction.
    if (const float length = glm::length(offset); length > reach && length > 0.f) offset *= reach / length;
    GetTransform().SetLocalPosition({offset, 0.f});
}
