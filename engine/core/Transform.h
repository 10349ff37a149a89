#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Axes: +x right, +y up, +z forward; Euler angles in degrees, applied z, then x, then y.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);  // each angle in [0, 360)
// Rotation whose forward (+z) points along `forward`, with `up` as the up hint.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

class Transform : public Object {
public:
    explicit Transform(SceneObject* owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return *m_owner; }

    // Local pose (relative to the parent).
    const glm::vec3& LocalPosition() const { return m_localPosition; }
    const glm::quat& LocalRotation() const { return m_localRotation; }
    const glm::vec3& LocalScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p) {
        m_localPosition = p;
        Moved();
    }
    void SetLocalRotation(const glm::quat& r) {
        m_localRotation = glm::normalize(r);
        Moved();
    }
    void SetLocalScale(const glm::vec3& s) {
        m_localScale = s;
        Moved();
    }
    glm::vec3 LocalEulerAngles() const { return QuatToEuler(m_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    // World pose, worked out from the parent chain when first asked after a change and kept.
    glm::vec3 Position() const { return glm::vec3(World().matrix[3]); }
    glm::quat Rotation() const { return World().rotation; }
    glm::vec3 LossyScale() const { return World().scale; }
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    glm::vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
        SetPosition(p);
        SetRotation(r);
    }

    glm::mat4 LocalMatrix() const;
    const glm::mat4& LocalToWorldMatrix() const { return World().matrix; }
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(m_localRotation * EulerToQuat(eulerDegrees)); }
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = glm::vec3(0, 1, 0));

    // Hierarchy. SetParent keeps the world pose by default, as when dragging in an editor.
    Transform* Parent() const { return m_parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const { return m_children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return m_children; }
    Transform* Find(const std::string& pathOrName) const;  // "a/b/c" relative path of child names
    bool IsChildOf(const Transform* ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // A number that changes whenever the world pose may have changed since it was last read, so a
    // system that mirrors poses (physics) can pass over what stood still. Reading it settles the pose.
    uint64_t PoseStamp() const {
        World();
        return m_stamp;
    }

private:
    friend class SceneObject;
    friend class Runtime;
    std::vector<Transform*>& SiblingList();

    struct WorldPose {
        glm::mat4 matrix{1.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 scale{1.f};
    };
    const WorldPose& World() const {
        if (m_worldStale) Settle();
        return m_world;
    }
    void Settle() const;
    // The local pose or the parent changed: this and every descendant read their world pose anew.
    // A stale transform's descendants are stale too, so the walk stops at the first stale one.
    void Moved() {
        if (!m_worldStale) MarkStale();
    }
    void MarkStale();

    SceneObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    glm::vec3 m_localPosition{0.f};
    glm::quat m_localRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 m_localScale{1.f};
    mutable WorldPose m_world;
    mutable bool m_worldStale = true;
    uint64_t m_stamp = 0;
};

}  // namespace engine
