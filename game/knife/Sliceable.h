#pragma once
// The game's layer over the mesh slicer: side tags, the throw hook the slicer calls on both halves,
// paper that flies aside and dissolves, the slicer point on the knife and a game-time freeze.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

class SlicedTag : public engine::Component {
public:
    enum class Side : int32_t { NONE = 0, POS = 1, NEG = 2 };
    Side SideTag = Side::NONE;
};

class Sliceable : public engine::Component {
public:
    // Called by the slicer's new-object step on both halves, right after the cut.
    virtual void Throw() {}
    engine::MeshCollider* GetCollider() const { return GetComponent<engine::MeshCollider>(); }
};

class SliceablePaper : public Sliceable {
public:
    engine::Ref<SlicedTag> m_slicedTag;
    float m_throwForce = 0.f;
    float m_dissolveSpeed = 1.f;
    float m_forceDir = 1.f;

    engine::Ref<engine::Rigidbody> m_rigidbody;
    engine::Ref<engine::MeshRenderer> m_meshRenderer;
    float m_dissolveAmount = 0.f;
    glm::vec3 m_force{0.f};
    bool m_throw = false;
    bool m_thrown = false;

    void Throw() override;
    // An uncut sheet has nothing to do a frame: it is off until Throw turns it on.
    void OnCreate() override;
    void OnUpdate() override;
};

// Marks where the blade cuts; read by the bendable halves through the game manager.
class MeshSlicePoint : public engine::Component {
public:
    void OnStart() override;
};

// Game time stands still while one exists.
class TimeStopper : public engine::Component {
public:
    float m_timeScale = 1.f;
    void OnCreate() override;
    void OnDestroy() override;
};

// The slicer's new-object step: names the halves, tags their sides and throws them. Registered with
// the engine's slicer by RegisterSliceNewObjectStep (content does it at start-up).
// Both halves' bodies join CUT_PIECES_COLLISION_GROUP: cut pieces never collide with each other.
inline constexpr uint32_t CUT_PIECES_COLLISION_GROUP = 1;
// A level's uncut objects: their trigger boxes overlap their neighbours' and only the blade matters.
inline constexpr uint32_t LEVEL_OBJECTS_COLLISION_GROUP = 2;
void SliceNewObjectStep(engine::SceneObject& positive, engine::SceneObject& negative);
// Also keeps the two groups apart in the runtime's physics: pieces fall through uncut objects (their
// colliders are triggers for the blade), and in a dense level each piece would overlap dozens.
void RegisterSliceNewObjectStep(engine::Runtime& rt);
