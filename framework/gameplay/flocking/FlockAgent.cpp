/*
 * Steers one follower by summing a share of the leader's velocity, a pull towards the leader and a
 * push from neighbours. The FlockManager supplies the tuning, the leader and the push, and without
 * one the velocity is zero. OnUpdate hands the capped sum to the body found in OnCreate.
 */
#include "framework/gameplay/flocking/FlockAgent.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "framework/core/MathHelper.h"
#include "framework/gameplay/flocking/FlockManager.h"

namespace OVGameplay {

using OVCore::MathHelper;

void FlockAgent::OnCreate() { m_rigidbody = GetComponent<engine::Rigidbody>(); }

void FlockAgent::OnStart() {
    const float u = engine::Random::Value();
    m_personalSpaceWeighting = 0.8f + (1.25f - 0.8f) * u;
}

void FlockAgent::OnDestroy() {
    // The pointer is tested because the manager may already be gone.
    if (FlockManager* manager = FlockManager::InstanceIfExists()) manager->DeregisterFlockAgent(this);
}

glm::vec3 FlockAgent::CalculateFlockVelocity() {
    FlockManager* m = FlockManager::Instance();
    if (!m) return glm::vec3(0.f);
    const glm::vec3 velocity = m->GetLeaderVelocity() * m->m_velocityMatchWeighting;
    glm::vec3 attraction(0.f);
    float repulsionWeight = m->m_repulsionWeighting;
    if (m_followMode == FollowMode::NORMAL) {
        if (engine::Rigidbody* leader = m->GetLeader()) {
            glm::vec3 g = leader->GetTransform().Position() - GetTransform().Position();
            g.y = 0.f;
            const float d = glm::length(g);
            // An agent on the leader's spot has no direction to go: no pull (0/0 would be NaN).
            const float k = MathHelper::KeyInterpolate(d, m->m_minAttractionRange, m->m_maxAttractionRange, 0.f, 1.f);
            if (d > 0.f && k > 0.f) attraction = g / d * k;
        }
    } else {
        // Such an agent is pushed a twentieth as hard: the default weighting of 2 becomes 0.1.
        repulsionWeight *= 0.05f;
    }
    const glm::vec3 repulsion = m->CumulativeRepulsiveForce(*this);
    return velocity + attraction * m->m_attractionWeighting + (repulsion * repulsionWeight) * m_personalSpaceWeighting;
}

void FlockAgent::OnUpdate() {
    // Stays zero for an agent that may not move, so its body is stopped each frame while
    // m_lastKnownVelocity keeps the last value worked out.
    glm::vec3 v(0.f);
    if (m_canMove) {
        const FlockManager* m = FlockManager::Instance();
        v = MathHelper::LimitMagnitude(CalculateFlockVelocity(), m ? m->MaxVelocity() : 0.f);
        m_lastKnownVelocity = v;
    }
    if (engine::Rigidbody* body = m_rigidbody.Get()) body->SetVelocity(v);
}

}  // namespace OVGameplay
