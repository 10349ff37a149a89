/*
 * Turns trigger contacts into mesh cuts. SliceBlade measures its velocity once per late update,
 * and CutPlane combines that with the blade axis into a world plane. SliceableObject takes the
 * plane on contact, brings it into mesh space, runs SliceMesh and spreads the two results over the
 * original object and a clone.
 */
#include "engine/slicing/Sliceable.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a step can be registered even during static
// initialisation.
SliceableObject::NewObjectStep& Step() {
    static SliceableObject::NewObjectStep s_step;
    return s_step;
}
}  // namespace

// Restarts the measurement here, so a move made while disabled does not show up as a burst of
// speed.
void SliceBlade::OnEnable() {
    m_lastPosition = GetTransform().Position();
    m_velocity = glm::vec3(0.f);
    m_tracking = true;
}

void SliceBlade::OnLateUpdate() {
    glm::vec3 p = GetTransform().Position();
    float dt = GetRuntime().GetTime().deltaTime;
    // With no time passed the last velocity stays, which avoids dividing by zero.
    if (m_tracking && dt > 0.f) m_velocity = (p - m_lastPosition) / dt;
    m_lastPosition = p;
    m_tracking = true;
}

bool SliceBlade::CutPlane(glm::vec3& point, glm::vec3& normal) const {
    const Transform& t = GetTransform();
    glm::vec3 axis = t.TransformDirection(m_bladeAxis);
    glm::vec3 motion = glm::length(m_velocity) > 1e-4f ? m_velocity : t.TransformDirection(m_fallbackMotion);
    glm::vec3 n = glm::cross(axis, motion);
    // The length of the cross product is compared with the product of both lengths, so this tests
    // the angle and not the speed. An upright axis with motion along Z passes and gives the normal
    // (1, 0, 0).
    if (glm::length(n) < 1e-6f * std::max(glm::length(axis) * glm::length(motion), 1e-12f)) {
        n = glm::cross(axis, t.TransformDirection(m_fallbackMotion));
        if (glm::length(n) < 1e-9f) return false;
    }
    point = t.Position();
    normal = glm::normalize(n);
    return true;
}

void SliceableObject::SetNewObjectStep(NewObjectStep step) { Step() = std::move(step); }
const SliceableObject::NewObjectStep& SliceableObject::GetNewObjectStep() { return Step(); }

void SliceableObject::OnTriggerEnter(Collider& other) {
    // The limit is tested here and not in Slice, so a direct call to Slice can go past m_maxCuts.
    if (m_cuts >= m_maxCuts) return;
    SliceBlade* blade = other.Owner().GetComponentInParent<SliceBlade>();
    if (!blade) return;
    if (blade->m_collider && !blade->m_collider.Is(&other)) return;
    glm::vec3 point, normal;
    if (!blade->CutPlane(point, normal)) return;
    Slice(point, normal);
}

SceneObject* SliceableObject::Slice(const glm::vec3& point, const glm::vec3& normal) {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->SharedMesh()) {
        Log::Error("cannot slice an object without a mesh", &Owner());
        return nullptr;
    }
    Transform& t = GetTransform();
    // A plane's normal goes to local space by the transpose of the local-to-world matrix.
    glm::vec3 localPoint = t.InverseTransformPoint(point);
    // The result need not have unit length, as SliceMesh normalises it. A scale of (2, 1, 1) turns
    // (1, 1, 0) into (2, 1, 0).
    glm::vec3 localNormal = glm::transpose(glm::mat3(t.LocalToWorldMatrix())) * normal;
    std::optional<SliceResult> cut = SliceMesh(*filter->SharedMesh(), localPoint, localNormal, m_options);
    if (!cut) return nullptr;

    Runtime& rt = GetRuntime();
    SceneObject& negative = Owner();
    // Counted only after a successful cut, so a miss uses up nothing. The clone is given the same
    // count below.
    ++m_cuts;
    SceneObject* positive = rt.Clone(negative, t.Parent());
    // The step is outside code that may remove a half, so both are looked up again through their
    // Ref afterwards and a null one is skipped. The returned pointer can therefore be null even
    // after a cut.
    Ref<SceneObject> posRef(positive), negRef(&negative);
    if (auto* copy = positive->GetComponent<SliceableObject>()) copy->m_cuts = m_cuts;
    if (const NewObjectStep& step = Step()) step(*positive, negative);

    auto replace = [](SceneObject* half, const std::shared_ptr<Mesh>& mesh) {
        if (!half) return;
        if (auto* f = half->GetComponent<MeshFilter>()) f->SetMesh(mesh);
        for (MeshCollider* c : half->GetComponents<MeshCollider>()) c->SetSharedMesh(mesh);
    };
    replace(posRef.Get(), cut->positive);
    replace(negRef.Get(), cut->negative);
    return posRef.Get();
}

}  // namespace engine
