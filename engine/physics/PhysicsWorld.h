#pragma once
// The physics backend: a Bullet world stepped once per fixed step of the runtime (50 Hz).
//
// Per step: colliders and bodies enabled since the last step are built; static colliders and
// kinematic bodies take their transforms' poses; Bullet steps; dynamic bodies write their poses back
// to their transforms; then every contact pair that is NEW this step is delivered once —
// OnTriggerEnter when either collider is a trigger, else OnCollisionEnter — to the components of both
// colliders' objects, and of their bodies' objects when those differ. A pair counts as new when it
// touches and did not touch in the previous step; it stays known while Bullet keeps its contact.
//
// Pairs are considered as on a device: at least one side needs a Rigidbody; two solid colliders
// need at least one dynamic body; colliders of the same body never meet, nor colliders of two bodies
// in the same collision group or in two groups kept apart (SetGroupsMeet), triggers included.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/System.h"

class btCollisionObject;

namespace engine {

class Camera;
class Collider;
class Rigidbody;
class Runtime;

// The nearest collider a ray meets.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;  // from the ray's origin
};

class PhysicsWorld : public RuntimeSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The runtime's world, added on first use.
    static PhysicsWorld& Get(Runtime& runtime);

    glm::vec3 Gravity() const { return m_gravity; }
    void SetGravity(const glm::vec3& g) { m_gravity = g; }

    // Bodies of two different non-zero collision groups kept apart never meet, their triggers
    // included, as bodies of one group never meet each other (cut pieces and the uncut objects they
    // fall through). Groups meet unless told otherwise. Throws std::invalid_argument for group 0, a
    // group with itself or one out of range.
    void SetGroupsMeet(uint32_t a, uint32_t b, bool meet);
    bool GroupsMeet(uint32_t a, uint32_t b) const;

    void FixedStep(Runtime& runtime, float dt) override;
    void Shutdown(Runtime& runtime) override;

    // How far and along which direction collider `a`, placed at (posA, rotA), must move to stop
    // overlapping `b` at (posB, rotB). The poses replace the objects' transforms (their scales and
    // the colliders' centres still apply). False, with distance 0, when they do not overlap or the
    // pair cannot be tested (two triangle meshes).
    bool ComputePenetration(const Collider& a, const glm::vec3& posA, const glm::quat& rotA, const Collider& b,
                            const glm::vec3& posB, const glm::quat& rotB, glm::vec3& direction, float& distance);

    // The nearest collider along the ray within maxDistance (triggers only when asked), as the last
    // fixed step placed them: a collider added or moved since is seen after the next step. False,
    // with `hit` untouched, when the ray meets nothing.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = 1000.f,
                 bool hitTriggers = false) const;

    size_t BodyCount() const { return m_bodies.size(); }
    size_t ColliderCount() const { return m_colliders.size(); }
    // Pairs touching after the last step (ids of the two colliders, smaller first).
    size_t TouchingPairCount() const { return m_touching.size(); }

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void BodyModeChanged(Rigidbody& b);
    void RecheckBelow(const Rigidbody& b);

    void Sync(float dt);
    void Detach(Collider& c);
    void Attach(Collider& c, Rigidbody* body);
    void BuildBody(Rigidbody& b);
    void DestroyBody(Rigidbody& b);
    void RefreshBodyShape(Rigidbody& b);
    void WriteBack();
    void DeliverContacts();
    void ForgetPairs(uint64_t colliderId);

    std::unique_ptr<Impl> m_impl;
    glm::vec3 m_gravity{0.f, -9.81f, 0.f};
    std::vector<Collider*> m_colliders;
    std::vector<Rigidbody*> m_bodies;
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct PairHash {
        size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
    };
    std::unordered_map<PairKey, bool, PairHash> m_touching;  // value: seen this step
};

// Shortcuts for game code.
namespace Physics {
// Raycast in the current runtime's world.
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = 1000.f,
             bool hitTriggers = false);
// The world object under a screen point (pixels, origin bottom left) seen through `camera`: the
// nearest collider on the camera's ray, from its near plane out to its far clip.
bool PickAtScreenPoint(const Camera& camera, glm::vec2 screenPoint, glm::vec2 screenSize, RaycastHit& hit,
                       bool hitTriggers = false);
bool ComputePenetration(const Collider& a, const glm::vec3& posA, const glm::quat& rotA, const Collider& b,
                        const glm::vec3& posB, const glm::quat& rotB, glm::vec3& direction, float& distance);
}

}  // namespace engine
