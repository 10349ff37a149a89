#pragma once
// Behaviour attached to a scene object. The runtime calls the hooks; see FrameOrder.h for when.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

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
    // The runtime calls a per-frame hook only on components whose class (or a class between it and
    // Component) declares it, decided from the type given to AddComponent; calling these empty base
    // versions from an override is harmless.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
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
    // An exception escaped one of its hooks: the runtime calls nothing of it any more but OnDestroy.
    bool IsFaulted() const { return m_faulted; }
    bool InPlay() const override { return !m_destroyed && !m_faulted; }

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
    bool m_faulted = false;
    int m_routineCount = 0;
    size_t m_slot = 0;         // index in the runtime's component list
    static constexpr uint32_t NO_HOOK_SLOT = 0xFFFFFFFFu;
    static constexpr uint32_t REJOINING = 0xFFFFFFFEu;  // waiting in a list's rejoining queue
    uint32_t m_hookSlots[3] = {NO_HOOK_SLOT, NO_HOOK_SLOT, NO_HOOK_SLOT};  // in the runtime's per-hook lists
    uint8_t m_hookMask = 0b111;  // per-frame hooks the class declares (bit per Runtime::Hook)
    uint32_t m_typeId = NO_TYPE_ID;
};

namespace detail {
// Whether T, or a class between T and Component, declares a per-frame hook: the type of the member's
// address names the class that declared it. A declaration this code cannot see (a private
// override) counts as one, so a hook is never left out by mistake.
template <class T>
constexpr bool DeclaresFixedUpdate() {
    if constexpr (requires { &T::OnFixedUpdate; })
        return !std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool DeclaresUpdate() {
    if constexpr (requires { &T::OnUpdate; })
        return !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool DeclaresLateUpdate() {
    if constexpr (requires { &T::OnLateUpdate; })
        return !std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
    else
        return true;
}

// Bits in the order of Runtime::Hook: fixed update, update, late update.
template <class T>
constexpr uint8_t HookMaskOf() {
    return static_cast<uint8_t>((DeclaresFixedUpdate<T>() ? 1u : 0u) | (DeclaresUpdate<T>() ? 2u : 0u) |
                                (DeclaresLateUpdate<T>() ? 4u : 0u));
}
}  // namespace detail

}  // namespace engine
