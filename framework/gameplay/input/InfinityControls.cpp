/*
 * Turns a pointer drag into motion of a rigid body in two stages. Each frame reduces the drag
 * since the press to a stored unit direction on the ground plane; the fixed step reads it to push
 * and optionally turn the body, so drag length doesn't change the force.
 */
#include "framework/gameplay/input/InfinityControls.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace OVGameplay {

void InfinityControls::OnCreate() {
    m_body = Owner().GetComponent<engine::Rigidbody>();
    m_camera = engine::Camera::Main();
}

bool InfinityControls::ViewportPointer(glm::vec3& out) const {
    const engine::Camera* camera = m_camera.Get();
    const engine::InputState& input = GetRuntime().GetInput();
    const float sw = static_cast<float>(input.ScreenWidth()), sh = static_cast<float>(input.ScreenHeight());
    if (!camera || sw <= 0.f || sh <= 0.f) return false;
    const glm::vec2 p = input.PointerPosition();
    out = {p.x / sw, p.y / sh, 0.f};
    const engine::ViewportRect& rect = camera->m_viewport;
    // Remaps from the whole screen to the camera's rectangle: with x 0.25 and width 0.5, a pointer
    // at 0.75 becomes 1. An empty rectangle keeps screen units.
    if (rect.width > 0.f && rect.height > 0.f) out = {(out.x - rect.x) / rect.width, (out.y - rect.y) / rect.height, 0.f};
    return true;
}

void InfinityControls::OnUpdate() {
    const engine::InputState& input = GetRuntime().GetInput();
    glm::vec3 pointer;
    const bool located = ViewportPointer(pointer);
    if (input.GetPointerDown() && located) m_initialMousePress = pointer;
    if (!input.GetPointerHeld() || !located) {
        m_directionVec = glm::vec3(0.f);
        return;
    }
    const glm::vec3 v = pointer - m_initialMousePress;
    const float length = glm::length(v);
    // A finger still on its press point gives zero instead of NaN, and the fixed step then does
    // nothing.
    const glm::vec3 unit = length > 0.f ? v / length : glm::vec3(0.f);
    m_directionVec = {unit.x, 0.f, unit.y};
}

void InfinityControls::OnFixedUpdate() {
    engine::Rigidbody* body = m_body.Get();
    if (!body || m_directionVec == glm::vec3(0.f)) return;
    const float sign = static_cast<float>(m_direction);
    body->AddForce(m_directionVec * m_speed * sign * engine::Time::FixedDeltaTime());
    if (!m_setLookAt) return;
    const glm::vec3 facing = m_directionVec * sign;
    const glm::quat look = engine::LookRotation({facing.x, 0.f, facing.z});
    // Blends from the current rotation each step, so a factor of 0.5 halves the remaining angle:
    // 90, 45, 22.5 degrees.
    body->MoveRotation(glm::slerp(body->GetTransform().Rotation(), look, m_rotationLerp));
}

}  // namespace OVGameplay
