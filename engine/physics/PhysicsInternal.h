#pragma once
// Bullet-side state of colliders and bodies; only the physics sources include this.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

namespace detail {

// userIndex of a Bullet collision object: what its userPointer names.
constexpr int OBJECT_COLLIDER = 0;
constexpr int OBJECT_BODY = 1;

// Bullet objects and shapes point back here through their user pointers.
struct ColliderState {
    Collider* owner = nullptr;
    const Transform* transform = nullptr;  // the owner's, read every step
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // set when the collider stands alone (static or trigger)
    Rigidbody* attached = nullptr;               // body this collider belongs to (in its compound, or a trigger of it)
    bool inCompound = false;
    bool shapeDirty = true;
    bool builtTrigger = false;
    bool builtDynamic = false;
    uint32_t builtGroup = 0;  // the attached body's collision group when placed
    glm::vec3 builtScale{1.f};
    // What the last placement check saw: the transform's pose stamp; a body joined, left or changed
    // mode at or above it since.
    uint64_t checkedStamp = 0;
    bool recheck = true;
    uint64_t placedStamp = 0;  // pose stamp of the standalone object's last placement
    int idleSteps = 0;
};

struct BodyState {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children;  // colliders in the compound
    bool inWorld = false;
    bool builtKinematic = false;
    uint32_t builtGroup = 0;
    bool shapeChanged = true;
    bool hasWritten = false;
    // Where Bullet's body frame sits in the object's (unscaled) frame: the centre of its colliders.
    btVector3 centerOfMass{0, 0, 0};
    glm::vec3 writtenPosition{0.f};
    glm::quat writtenRotation{1.f, 0.f, 0.f, 0.f};
    uint64_t syncedStamp = 0;  // newest pose stamp of the body and its colliders at the last sync
    int idleSteps = 0;
};

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()));
}
inline btTransform ToBt(const glm::vec3& p, const glm::quat& r) { return btTransform(ToBt(r), ToBt(p)); }

}  // namespace detail
}  // namespace engine
