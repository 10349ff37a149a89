#pragma once
// A body moved by the physics world. Dynamic bodies fall and collide and their pose is written back
// to the transform after every step; kinematic bodies follow their transform and push dynamic ones.
// Velocities and pending forces live here, so they may be set before the world has built the body.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class btRigidBody;

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bit flags that freeze motion along or about world axes.
namespace RigidbodyConstraints {
constexpr uint32_t NONE = 0;
constexpr uint32_t FREEZE_POSITION_X = 1 << 1;
constexpr uint32_t FREEZE_POSITION_Y = 1 << 2;
constexpr uint32_t FREEZE_POSITION_Z = 1 << 3;
constexpr uint32_t FREEZE_ROTATION_X = 1 << 4;
constexpr uint32_t FREEZE_ROTATION_Y = 1 << 5;
constexpr uint32_t FREEZE_ROTATION_Z = 1 << 6;
constexpr uint32_t FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z;
constexpr uint32_t FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z;
constexpr uint32_t FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION;
}  // namespace RigidbodyConstraints

namespace detail {
struct BodyState;
}

class Rigidbody : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float Mass() const { return m_mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return m_isKinematic; }
    // Switching to dynamic starts from rest unless a velocity is set afterwards.
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use) { m_useGravity = use; }
    float Drag() const { return m_drag; }
    void SetDrag(float drag) { m_drag = drag; }
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag) { m_angularDrag = drag; }
    uint32_t Constraints() const { return m_constraints; }
    void SetConstraints(uint32_t flags) { m_constraints = flags; }
    // Bodies sharing a non-zero group never meet each other, triggers included (pieces of cut
    // objects that would otherwise pile into costly contacts, a level's uncut objects); they still
    // meet everything else. 0: no group. Groups are told apart in the broadphase, so there are few.
    static constexpr uint32_t COLLISION_GROUPS = 4;
    uint32_t CollisionGroup() const { return m_collisionGroup; }
    // Throws std::invalid_argument for a group of COLLISION_GROUPS or more.
    void SetCollisionGroup(uint32_t group);

    const glm::vec3& Velocity() const { return m_velocity; }
    void SetVelocity(const glm::vec3& v) { m_velocity = v; }
    const glm::vec3& AngularVelocity() const { return m_angularVelocity; }  // radians per second
    void SetAngularVelocity(const glm::vec3& w) { m_angularVelocity = w; }

    // Forces act during the next step; impulses and velocity changes act now. Kinematic bodies
    // ignore all of them.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddImpulse(const glm::vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
    void AddTorque(const glm::vec3& torque);
    // Moves the body to a world pose at the next step; a kinematic body sweeps there, pushing what
    // is in its way.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    float m_mass = 1.f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    uint32_t m_constraints = RigidbodyConstraints::NONE;
    uint32_t m_collisionGroup = 0;
    glm::vec3 m_velocity{0.f};
    glm::vec3 m_angularVelocity{0.f};
    glm::vec3 m_pendingForce{0.f};
    glm::vec3 m_pendingTorque{0.f};
    bool m_hasMovePosition = false;
    bool m_hasMoveRotation = false;
    glm::vec3 m_movePosition{0.f};
    glm::quat m_moveRotation{1.f, 0.f, 0.f, 0.f};
    PhysicsWorld* m_world = nullptr;
    detail::Fresh<detail::BodyState> m_state;
};

}  // namespace engine
