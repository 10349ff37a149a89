/*
 * Builds Bullet shapes from the colliders' settings and the object's scale, and registers each
 * collider with the physics world while it is enabled. Setters build nothing: they raise a dirty
 * flag in the run-time state, and a change takes form when BuildShape is next called. Box, sphere
 * and capsule turn the scale into positive sizes, while a mesh scales its points one by one and
 * becomes either a hull or a triangle tree.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

namespace engine {
namespace {
std::atomic<uint64_t> s_nextColliderId{1};

// Keeps the triangle data alive as long as the shape that reads it.
struct TriangleMeshHolder {
    std::unique_ptr<btTriangleMesh> data;
};
// The order of the bases matters: the holder is built first, so data is set when the Bullet shape
// builds its tree from it, and it is destroyed last.
class OwnedTriangleMeshShape : private TriangleMeshHolder, public btBvhTriangleMeshShape {
public:
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : TriangleMeshHolder{std::move(mesh)}, btBvhTriangleMeshShape(data.get(), true) {}
};

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }
}  // namespace

Collider::Collider() : m_id(s_nextColliderId++) {}
// The copy takes a new id, and its world and state start empty, so it is unregistered until its
// own OnEnable.
Collider::Collider(const Collider& other)
    : Component(other), m_isTrigger(other.m_isTrigger), m_center(other.m_center), m_id(s_nextColliderId++) {}
Collider::~Collider() {
    // The world is null in a collider that was never enabled, which then has nothing to remove.
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_isTrigger) return;
    m_isTrigger = trigger;
    MarkShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
    if (center == m_center) return;
    m_center = center;
    MarkShapeChanged();  // the world places it anew
}

void Collider::MarkShapeChanged() {
    if (m_state.p) m_state.p->shapeDirty = true;
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The search starts at this object and climbs, so the nearest live body wins. A disabled body
    // is passed over, and the collider then belongs to a live one further up, if there is one.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (auto& c : t->Owner().Components())
            if (auto* body = ComponentCast<Rigidbody>(c.get()); body && body->IsActiveAndEnabled()) return body;
    return nullptr;
}

glm::vec3 Collider::ShapePosition() const { return GetTransform().TransformPoint(m_center); }

void Collider::OnEnable() {
    m_world = &PhysicsWorld::Get(GetRuntime());
    m_world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_world) m_world->RemoveCollider(*this);
}

// ---------------------------------------------------------------- shapes

void BoxCollider::SetSize(const glm::vec3& size) {
    m_size = size;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale, bool) const {
    // Bullet takes half extents, and abs keeps them positive under a mirroring scale: size 1 at
    // scale -2 gives 1.
    glm::vec3 half = glm::abs(m_size * scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(detail::ToBt(half));
    // Bullet keeps the margin inside the box; thin boxes (paper) need a thinner one.
    float smallest = std::min({half.x, half.y, half.z});
    // Half the thinnest half extent, within limits: 0.02 gives 0.01, 0.5 is held to 0.04, and a
    // flat box still gets 0.0001.
    shape->setMargin(std::clamp(smallest * 0.5f, 1e-4f, 0.04f));
    return shape;
}

void SphereCollider::SetRadius(float radius) {
    m_radius = radius;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale, bool) const {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 1) becomes
    // 1.
    float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return std::make_unique<btSphereShape>(std::max(1e-4f, m_radius * s));
}

void CapsuleCollider::SetRadius(float radius) {
    m_radius = radius;
    MarkShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    m_height = height;
    MarkShapeChanged();
}
void CapsuleCollider::SetDirection(Axis axis) {
    m_direction = axis;
    MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale, bool) const {
    float axisScale = 1.f, radiusScale = 1.f;
    switch (m_direction) {
        case Axis::X: axisScale = std::abs(scale.x); radiusScale = MaxAbs(scale.y, scale.z); break;
        case Axis::Y: axisScale = std::abs(scale.y); radiusScale = MaxAbs(scale.x, scale.z); break;
        case Axis::Z: axisScale = std::abs(scale.z); radiusScale = MaxAbs(scale.x, scale.y); break;
    }
    float r = std::max(1e-4f, m_radius * radiusScale);
    // Bullet wants the length between the cap centres, not tip to tip. Height 2 with radius 0.5
    // gives 1; height 0.8 would give -0.2, so it is held at 0 and the capsule becomes a sphere of
    // radius 0.5.
    float cylinder = std::max(0.f, m_height * axisScale - 2.f * r);
    switch (m_direction) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case Axis::Y: return std::make_unique<btCapsuleShape>(r, cylinder);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    }
    return nullptr;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    MarkShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == m_convex) return;
    m_convex = convex;
    MarkShapeChanged();
}

std::shared_ptr<Mesh> MeshCollider::EffectiveMesh() const {
    if (m_mesh) return m_mesh;
    if (auto* filter = GetComponent<MeshFilter>()) return filter->SharedMesh();
    return nullptr;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale, bool forDynamicBody) const {
    std::shared_ptr<Mesh> mesh = EffectiveMesh();
    if (!mesh || mesh->m_positions.empty()) return nullptr;
    // A mesh with points but no triangles can still be wrapped in a hull, so it goes this way too.
    if (m_convex || forDynamicBody || mesh->TriangleCount() == 0) {
        // Each point once: every point is scanned for each support query, and a mesh repeats its
        // corners per face (and a cut piece's grid per line).
        std::vector<glm::vec3> points(mesh->m_positions);
        // Orders by x, then y, then z, which puts equal points side by side as std::unique needs.
        // Only exact matches merge; points a rounding error apart both stay.
        const auto less = [](const glm::vec3& a, const glm::vec3& b) {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
        };
        std::sort(points.begin(), points.end(), less);
        points.erase(std::unique(points.begin(), points.end()), points.end());
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which would otherwise run for each point;
        // recalcLocalAabb then does it once and must follow the loop.
        for (const glm::vec3& p : points) hull->addPoint(detail::ToBt(p * scale), false);
        hull->recalcLocalAabb();
        // Hull margins grow the shape outwards; keep them small next to the thin pieces we cut.
        hull->setMargin(0.01f);
        return hull;
    }
    auto data = std::make_unique<btTriangleMesh>();
    const auto& pos = mesh->m_positions;
    const auto& tri = mesh->m_triangles;
    // Stops before an incomplete last triple: seven indices give two triangles. The false argument
    // skips the search for duplicate vertices, so each triangle adds its own three corners.
    for (size_t i = 0; i + 2 < tri.size(); i += 3)
        data->addTriangle(detail::ToBt(pos[tri[i]] * scale), detail::ToBt(pos[tri[i + 1]] * scale),
                          detail::ToBt(pos[tri[i + 2]] * scale), false);
    if (data->getNumTriangles() == 0) return nullptr;
    return std::make_unique<OwnedTriangleMeshShape>(std::move(data));
}

}  // namespace engine
