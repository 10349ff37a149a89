#pragma once
// Collision shapes attached to scene objects. A collider on an object (or below one) with a live
// Rigidbody moves with that body; any other collider is static and follows its transform each step.
// Triggers report overlaps (OnTriggerEnter) and push nothing; the flag may change at run time.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

class btCollisionShape;
class btCollisionObject;
class btStridingMeshInterface;

namespace engine {

class PhysicsWorld;
class Rigidbody;
class SceneObject;

namespace detail {
// Holds run-time state that a copied component must not share: a copy starts empty.
template <class T>
struct Fresh {
    std::unique_ptr<T> p;
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) { return *this; }
    Fresh(Fresh&&) = default;
    Fresh& operator=(Fresh&&) = default;
};
struct ColliderState;
}  // namespace detail

class Collider : public Component {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape from the object's origin, in local (scaled) coordinates.
    const glm::vec3& Center() const { return m_center; }
    void SetCenter(const glm::vec3& center);

    // The live Rigidbody this collider moves with (on this object or a parent), or nullptr.
    Rigidbody* AttachedRigidbody() const;
    // World pose of the shape: the object's position and rotation with the centre applied.
    glm::vec3 ShapePosition() const;
    // Unique for the runtime of the program; contact pairs are keyed by it.
    uint64_t Id() const { return m_id; }

    void OnEnable() override;
    void OnDisable() override;

    // Builds a Bullet shape with the object's scale baked in; nullptr when there is nothing to collide.
    // `forDynamicBody` asks for a shape a moving body can use (triangle meshes become hulls).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool forDynamicBody) const = 0;

protected:
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    bool m_isTrigger = false;
    glm::vec3 m_center{0.f};
    uint64_t m_id;
    PhysicsWorld* m_world = nullptr;
    detail::Fresh<detail::ColliderState> m_state;
};

class BoxCollider : public Collider {
public:
    const glm::vec3& Size() const { return m_size; }
    void SetSize(const glm::vec3& size);
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool forDynamicBody) const override;

private:
    glm::vec3 m_size{1.f};
};

class SphereCollider : public Collider {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool forDynamicBody) const override;

private:
    float m_radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    float Radius() const { return m_radius; }
    float Height() const { return m_height; }  // tip to tip, at least 2 × radius
    Axis Direction() const { return m_direction; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(Axis axis);
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool forDynamicBody) const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.f;
    Axis m_direction = Axis::Y;
};

// Either a convex hull of the mesh's vertices or the triangle mesh itself. A triangle mesh cannot
// move under forces: on a dynamic body it is used as its hull.
class MeshCollider : public Collider {
public:
    // Without a mesh of its own it uses the MeshFilter's mesh on the same object.
    const std::shared_ptr<Mesh>& SharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    bool Convex() const { return m_convex; }
    void SetConvex(bool convex);
    // The mesh in use: its own, else the MeshFilter's.
    std::shared_ptr<Mesh> EffectiveMesh() const;
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale, bool forDynamicBody) const override;

private:
    std::shared_ptr<Mesh> m_mesh;
    bool m_convex = false;
};

struct ContactPoint {
    glm::vec3 point{0.f};       // world position, on the other collider's surface
    glm::vec3 normal{0.f};      // world normal pointing from the other collider towards this one
    float separation = 0.f;     // negative while penetrating
};

// What OnCollisionEnter receives: seen from the receiving object, about the other one. The pointers
// are valid for the duration of the call.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    Collider* thisCollider = nullptr;  // the receiving side's collider
    glm::vec3 relativeVelocity{0.f};   // other body's velocity minus this one's
    std::vector<ContactPoint> contacts;
    SceneObject& GameObject() const { return collider->Owner(); }
};

}  // namespace engine
