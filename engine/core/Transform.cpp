/*
 * Keeps a tree of poses whose world values are worked out on demand. A local setter stores its
 * value and marks the subtree stale; the next world read goes through Settle, which settles the
 * parents first and caches the result. World setters convert their input into parent space and end
 * in the local setters, so the marking has one path. SetParent moves a transform between a
 * parent's child list and the scene's root list, and keeps pose and active state in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
constexpr float DEG = 3.14159265358979323846f / 180.f;

// Brings an angle into [0, 360): -90 becomes 270. Results within 1e-4 of 360 become 0, because
// adding 360 to a tiny negative angle can round to 360 itself.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& e) {
    glm::quat qx = glm::angleAxis(e.x * DEG, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(e.y * DEG, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(e.z * DEG, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: z, then x, then y. QuatToEuler undoes exactly this order,
    // so the two must change together.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& qIn) {
    glm::quat q = glm::normalize(qIn);
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    glm::vec3 r = q * glm::vec3(1, 0, 0);
    glm::vec3 u = q * glm::vec3(0, 1, 0);
    // In this order forward is (cos x sin y, -sin x, cos x cos y), so the pitch comes from -f.y.
    // The clamp keeps a value rounded past 1 from turning asin into NaN.
    float sx = std::clamp(-f.y, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) > 0.99999f) {
        // Gimbal lock: fold the roll into the yaw.
        z = 0.f;
        // f.x and f.z are close to zero here, but with z = 0 the right axis is (cos y, 0, -sin y)
        // and still gives the yaw.
        y = std::atan2(-r.z, r.x);
    } else {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    }
    return glm::vec3(Wrap360(x / DEG), Wrap360(y / DEG), Wrap360(z / DEG));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& upHint) {
    float len = glm::length(forward);
    if (len < 1e-7f) return glm::quat(1, 0, 0, 0);
    glm::vec3 z = forward / len;
    glm::vec3 up = upHint;
    // A hint parallel to forward has a zero cross product and would normalize to NaN. Looking
    // straight up with up = (0, 1, 0) switches to (0, 0, -1), which gives x = (1, 0, 0).
    if (glm::length(glm::cross(up, z)) < 1e-6f) up = std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
    glm::vec3 x = glm::normalize(glm::cross(up, z));
    glm::vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

// The scale is multiplied axis by axis and ignores rotation, so under a rotated, unevenly scaled
// parent only the matrix holds the exact shape.
void Transform::Settle() const {
    if (m_parent) {
        const WorldPose& p = m_parent->World();
        m_world.matrix = p.matrix * LocalMatrix();
        m_world.rotation = p.rotation * m_localRotation;
        m_world.scale = p.scale * m_localScale;
    } else {
        m_world.matrix = LocalMatrix();
        m_world.rotation = m_localRotation;
        m_world.scale = m_localScale;
    }
    m_worldStale = false;
}

void Transform::MarkStale() {
    // Stamps are unique across runtimes on other threads too (tests run several).
    static std::atomic<uint64_t> s_nextStamp{1};
    m_worldStale = true;
    // Each marking takes a fresh stamp. Further moves while stale take none, as nobody has read
    // the pose in between.
    m_stamp = s_nextStamp.fetch_add(1, std::memory_order_relaxed);
    for (Transform* c : m_children) c->Moved();
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(m_parent ? glm::vec3(m_parent->WorldToLocalMatrix() * glm::vec4(p, 1.f)) : p);
}

void Transform::SetRotation(const glm::quat& r) { SetLocalRotation(m_parent ? glm::inverse(m_parent->Rotation()) * r : r); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    SetRotation(LookRotation(worldTarget - Position(), up));
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

// A root's siblings are the scene's roots. With neither parent nor scene the list is a shared
// empty one, so callers must handle not finding themselves.
std::vector<Transform*>& Transform::SiblingList() {
    static std::vector<Transform*> none;
    if (m_parent) return m_parent->m_children;
    Scene* scene = m_owner->m_scene;
    if (!scene) {
        none.clear();
        return none;
    }
    return scene->m_roots;
}

int Transform::SiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the index is the final position: in a list of 3, index 5 becomes
    // 2, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    auto& list = SiblingList();
    SetSiblingIndex(static_cast<int>(list.size()));
}

// Takes the first child with a matching name at each level and does not go back to try a later one
// of the same name. A missing step ends the walk with null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* t = this;
    size_t start = 0;
    while (t && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : t->m_children)
            if (c->m_owner->Name() == part) {
                next = c;
                break;
            }
        t = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(t);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent || m_owner->IsDestroyed()) return;
    // IsChildOf counts the transform itself, so this refuses both self-parenting and cycles, which
    // would make the parent walks endless.
    if (parent && parent->IsChildOf(this))
        throw std::logic_error("Transform::SetParent: '" + m_owner->Name() + "' cannot become a child of itself or of its own child");

    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();
    bool wasActive = m_owner->ActiveInHierarchy();
    Scene* scene = m_owner->GetScene();

    // SiblingList chooses by m_parent and m_scene, so the removal must come before either changes.
    std::erase(SiblingList(), this);
    m_parent = parent;
    // The world reads above settled this transform, so the marking does take effect here and
    // reaches the descendants.
    Moved();
    if (parent) {
        parent->m_children.push_back(this);
        // Only a root stores its scene; that is why the scene was fetched before the move.
        m_owner->m_scene = nullptr;
    } else {
        m_owner->m_scene = scene;
        if (scene) scene->m_roots.push_back(this);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.f);
        // World scale 2 under parent scale 4 gives local 0.5. An axis where the parent's scale is
        // 0 cannot be divided and takes the world value.
        SetLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    bool nowActive = m_owner->ActiveInHierarchy();
    if (m_owner->m_pendingHooks || wasActive == nowActive) return;
    if (nowActive)
        m_owner->GetRuntime().Activate(*m_owner);
    else
        m_owner->GetRuntime().Deactivate(*m_owner);
}

}  // namespace engine
