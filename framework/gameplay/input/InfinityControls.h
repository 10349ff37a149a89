#pragma once
// Steers the rigid body of its object by dragging anywhere: the drag direction in the camera's
// viewport becomes a horizontal force (screen up pushes towards +z), and the body can turn to face
// where it is pushed. Any drag of non-zero length gives a unit direction; there is no dead zone.
#include <glm/vec3.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace OVGameplay {

class InfinityControls : public engine::Component {
public:
    enum class Direction : int32_t { NON_INVERT = 1, INVERT = -1 };

    float m_speed = 10.f;
    float m_rotationLerp = 0.5f;  // spherical interpolation factor per fixed step
    Direction m_direction = Direction::NON_INVERT;
    bool m_setLookAt = false;
    engine::Ref<engine::Rigidbody> m_body;
    glm::vec3 m_initialMousePress{0.f};  // viewport units
    glm::vec3 m_directionVec{0.f};
    engine::Ref<engine::Camera> m_camera;

    glm::vec3 GetMoveDirecrtion() const { return m_directionVec; }
    float GetSpeed() const { return m_speed; }

    void OnCreate() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    // The pointer in the camera's viewport, or nothing without a camera or a sized screen.
    bool ViewportPointer(glm::vec3& out) const;
};

}  // namespace OVGameplay
