#pragma once
// Behaviour attached to a scene object. The runtime calls the hooks; see FrameOrder.h for when.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Runtime;
class SceneObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    // Hooks. OnCreate runs once, the first time the object is active in the hierarchy (at once when
    // added to an active object); OnStart once before the component's first per-frame hook.
    // The per-frame hooks a class leaves as they are here are called once, after which the runtime
    // passes the class over in that hook; so an override never calls these base versions.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate();
    virtual void OnLateUpdate();
    virtual void OnFixedUpdate();
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}  // delivered by the 2D world after its step
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    SceneObject& Owner() const { return *m_owner; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;
    const std::string& Name() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return m_destroyed; }

    template <class T>
    T* GetComponent() const;

    // The id of the component's concrete class (see ComponentTypes.h); NO_TYPE_ID until attached.
    static constexpr uint32_t NO_TYPE_ID = 0xFFFFFFFFu;
    uint32_t TypeId() const { return m_typeId; }

    // Routines run on this component: the first step runs now, the rest from the frame loop.
    // Deactivating the object or destroying the component ends them without running the rest.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

private:
    friend class SceneObject;
    friend class Runtime;
    friend class RoutineScheduler;
    using Cloner = Component* (*)(const Component&);

    SceneObject* m_owner = nullptr;
    Cloner m_cloner = nullptr;
    bool m_enabled = true;
    bool m_created = false;    // OnCreate has run
    bool m_live = false;       // OnEnable has run without a matching OnDisable
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroyed = false;
    int m_routineCount = 0;
    size_t m_slot = 0;         // index in the runtime's component list
    static constexpr uint32_t NO_HOOK_SLOT = 0xFFFFFFFFu;
    uint32_t m_hookSlots[3] = {NO_HOOK_SLOT, NO_HOOK_SLOT, NO_HOOK_SLOT};  // in the runtime's per-hook lists
    uint32_t m_typeId = NO_TYPE_ID;
};

}  // namespace engine
