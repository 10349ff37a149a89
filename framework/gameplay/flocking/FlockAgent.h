#pragma once
// A follower with a rigid body: every frame its body's velocity becomes the flock velocity (leader
// velocity matched, pulled towards the leader on the ground plane, pushed away from neighbours),
// capped at the manager's maximum speed. The game registers agents with the FlockManager.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace OVGameplay {

class FlockAgent : public engine::Component {
public:
    enum class FollowMode : int32_t { NORMAL = 0, DONT_MOVE_TOWARDS_LEADER = 1 };

    float m_personalSpaceWeighting = 1.f;  // drawn in 0.8 .. 1.25 in the first frame
    bool m_canMove = true;
    FollowMode m_followMode = FollowMode::NORMAL;

    void SetId(int id) { m_idNumber = id; }
    int Id() const { return m_idNumber; }
    void SetCanMove(bool canMove) { m_canMove = canMove; }
    void SetFollowMode(FollowMode followMode) { m_followMode = followMode; }
    glm::vec3 CalculateFlockVelocity();
    const glm::vec3& LastKnownVelocity() const { return m_lastKnownVelocity; }
    engine::Rigidbody* Body() const { return m_rigidbody.Get(); }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    glm::vec3 m_lastKnownVelocity{0.f};
    int m_idNumber = 0;
    engine::Ref<engine::Rigidbody> m_rigidbody;
};

}  // namespace OVGameplay
