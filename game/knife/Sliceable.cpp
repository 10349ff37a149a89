#include "game/knife/Sliceable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/slicing/Sliceable.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/CutResistance.h"
#include "game/knife/CutHalfMotion.h"
#include "game/knife/KnifeFeel.h"

void SliceablePaper::Throw() {
    Sliceable::Throw();
    SlicedTag* tag = m_slicedTag.Get();
    if (!tag || tag->SideTag == SlicedTag::Side::NONE) return;
    m_meshRenderer = Owner().GetComponentInChildren<engine::MeshRenderer>(true);
    m_rigidbody = GetComponent<engine::Rigidbody>();
    // Its own material, so this half dissolves without the other.
    if (auto* renderer = m_meshRenderer.Get()) renderer->GetMaterial();
    if (tag->SideTag == SlicedTag::Side::NEG) m_forceDir = -m_forceDir;
    if (auto* body = m_rigidbody.Get()) body->SetIsKinematic(false);
    // The whole sheet was a trigger for the blade to enter; a half that stayed one would fall
    // through the track while it dissolves.
    if (engine::MeshCollider* collider = GetCollider()) collider->SetIsTrigger(false);
    m_force = glm::vec3(1.f, 0.f, 0.f) * m_forceDir * m_throwForce;
    m_throw = true;
    SetEnabled(true);
}

void SliceablePaper::OnCreate() {
    if (!m_throw && !m_thrown) SetEnabled(false);
}

void SliceablePaper::OnUpdate() {
    if (m_throw) {
        m_throw = false;
        m_thrown = true;
        if (auto* body = m_rigidbody.Get()) body->AddImpulse(m_force);
    }
    if (m_thrown) {
        m_dissolveAmount += m_dissolveSpeed * engine::Time::DeltaTime();
        if (auto* renderer = m_meshRenderer.Get())
            renderer->GetMaterial()->SetFloat(engine::Material::DISSOLVE_AMOUNT, std::clamp(m_dissolveAmount, 0.f, 1.f));
        if (m_dissolveAmount > 1.f) {
            m_thrown = false;
            // Nothing shows a dissolved half; left in the world it would tumble and stay awake for the
            // rest of the level, and a dense level leaves hundreds.
            Owner().SetActive(false);
        }
    }
}

void MeshSlicePoint::OnStart() {
    if (GameManager* gm = GameManager::Instance()) gm->RegisterSlicer(&GetTransform());
}

void TimeStopper::OnCreate() {
    // The scale must be read before it is set to zero, as OnDestroy puts this value back.
    m_timeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.f);
}

void TimeStopper::OnDestroy() { engine::Time::SetTimeScale(m_timeScale); }

void SliceNewObjectStep(engine::SceneObject& positive, engine::SceneObject& negative) {
    // The slicer already made the copy under the same parent; the name is taken before it changes.
    const std::string name = negative.Name();
    positive.SetName(name + "_pos");
    negative.SetName(name + "_neg");
    auto* posTag = positive.GetComponent<SlicedTag>();
    auto* negTag = negative.GetComponent<SlicedTag>();
    if (posTag && negTag) {
        posTag->SideTag = SlicedTag::Side::POS;
        negTag->SideTag = SlicedTag::Side::NEG;
    }
    // One cut, one charge: the copy keeps the drag of tough material, and the original pays for the
    // cut whether the blade split it before or after the tip reached its face.
    if (auto* copy = positive.GetComponent<CutResistance>()) copy->m_travelCost = 0.f;
    // Halves fall through each other: a dense level's pieces piling up cost more than all else.
    for (engine::SceneObject* half : {&positive, &negative}) {
        if (auto* body = half->GetComponent<engine::Rigidbody>()) body->SetCollisionGroup(CUT_PIECES_COLLISION_GROUP);
        // Off while the object was whole (see its OnCreate).
        if (posTag && negTag)
            if (auto* motion = half->GetComponent<CutHalfMotion>()) motion->SetEnabled(true);
    }
    auto* posSliceable = positive.GetComponent<Sliceable>();
    auto* negSliceable = negative.GetComponent<Sliceable>();
    if (posSliceable && negSliceable) {
        posSliceable->Throw();
        negSliceable->Throw();
    }
    ObjectCut cut;
    GameManager* gm = GameManager::Instance();
    engine::Transform* slicer = gm ? gm->Slicer() : nullptr;
    cut.position = slicer ? slicer->Position() : negative.GetTransform().Position();
    cut.paper = positive.GetComponent<SliceablePaper>() != nullptr;
    KnifeFeelEvents::SendObjectCut(cut);
    // Sheets do not bend past the blade, so their halves count as cut here: levels of paper alone
    // earn their praise too.
    if (cut.paper)
        for (int half = 0; half < 2; ++half) GameplayEvents::SendKnifeSlicedObjectEvent();
}

void RegisterSliceNewObjectStep(engine::Runtime& rt) {
    engine::SliceableObject::SetNewObjectStep(SliceNewObjectStep);
    engine::PhysicsWorld::Get(rt).SetGroupsMeet(CUT_PIECES_COLLISION_GROUP, LEVEL_OBJECTS_COLLISION_GROUP, false);
}
