/*
 * Spreads a cut half sideways as the blade passes, then turns it over to physics. Each update
 * moves the vertices in a one-unit window on the blade's +z side, then tests whether the object's
 * own position has fallen behind the blade. Passing that test raises the sliced event once and
 * enables physics. A knife stop halts the bending of a half that has not passed yet.
 */
#include "game/knife/BendMesh.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"

void BendMesh::OnCreate() {
    if (GameManager* gm = GameManager::Instance()) m_slicerRef = gm->Slicer();
    GameplayEvents::KnifeStoppedEvent.Add(this, &BendMesh::Gameplay_KnifeStopped);
}

void BendMesh::OnDestroy() { GameplayEvents::KnifeStoppedEvent.Remove(this, &BendMesh::Gameplay_KnifeStopped); }

void BendMesh::Gameplay_KnifeStopped() { m_knifeStopped = true; }

void BendMesh::OnUpdate() {
    if (Side() == SlicedTag::Side::NONE) return;
    if (m_exited) {
        EnablePhysics();
        return;
    }
    if (m_knifeStopped) return;
    UpdateMesh();
    engine::Transform* slicer = m_slicerRef.Get();
    // The position alone is not enough: at least one vertex must have been in the window, so a
    // half that starts out behind the blade raises no event.
    if (slicer && GetTransform().Position().z < slicer->Position().z && m_sliced) {
        m_exited = true;
        GameplayEvents::SendKnifeSlicedObjectEvent();
        EnablePhysics();
    }
}

void BendMesh::UpdateMesh() {
    engine::MeshFilter* filter = m_meshFilter.Get();
    engine::Transform* slicer = m_slicerRef.Get();
    if (!filter || !slicer) return;
    if (!filter->MutableMesh()) return;
    m_calculatedMesh = filter->SharedMesh();
    m_vertices = m_calculatedMesh->m_positions;

    if (Side() != SlicedTag::Side::NONE && !m_collider) {
        if (Sliceable* s = m_sliceable.Get()) m_collider = s->GetCollider();
        if (auto* c = m_collider.Get()) c->SetIsTrigger(false);
    }

    const GameplayConfig* config = GameplayConfig::Instance();
    float k = config ? config->MeshExpandSpeed : 0.5f;
    // The two flips cancel out: a NEG half with m_inverseDirection set moves towards +x again.
    if (m_inverseDirection) k = -k;
    if (Side() == SlicedTag::Side::NEG) k = -k;

    // Vertices are placed by the object's position only: rotation and scale are left out on purpose.
    const glm::vec3 origin = GetTransform().Position();
    const glm::vec3 cut = slicer->Position();
    const float step = k * engine::Time::DeltaTime() * 0.35f;
    for (glm::vec3& v : m_vertices) {
        float dz = origin.z + v.z - cut.z;
        if (dz > 0.f && dz <= 1.f) {
            // Height above the blade's origin is cubed, so the top opens far more than the base:
            // height 0.5 moves by 0.125 of step, 1 by the full step, and anything above 1.5 by
            // 3.375. Vertices at or below the origin stay put but still mark the half as sliced.
            float h = std::clamp(origin.y + v.y - cut.y, 0.f, 1.5f);
            v.x += step * h * h * h;
            m_sliced = true;
        }
    }
    m_calculatedMesh->m_positions = m_vertices;
    m_calculatedMesh->RecalculateBounds();
    m_calculatedMesh->MarkChanged();
}

void BendMesh::EnablePhysics() {
    // OnUpdate calls this every frame after the exit, so the flag makes the repeats do nothing.
    if (Side() == SlicedTag::Side::NONE || m_physicsEnabled) return;
    if (auto* body = m_rigid.Get()) body->SetIsKinematic(false);
    if (auto* c = m_collider.Get()) {
        c->SetIsTrigger(false);
        if (m_calculatedMesh) c->SetSharedMesh(m_calculatedMesh);
    }
    m_physicsEnabled = true;
}
