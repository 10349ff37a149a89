/*
 * Turns changes to an object's active flag and component list into hook runs by the runtime.
 * Effective activity is not cached but recomputed up the parent chain. While hooks are pending,
 * neither path runs them here.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Runtime.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : m_runtime(&runtime), m_name(std::move(name)), m_transform(this), m_instanceId(runtime.m_nextInstanceId++) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->Parent())
        if (!t->Owner().m_activeSelf) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active || m_destroyed) return;
    bool was = ActiveInHierarchy();
    m_activeSelf = active;
    bool now = ActiveInHierarchy();
    // Under an inactive parent, was and now are both false, so the flag is stored but no hooks
    // run.
    if (m_pendingHooks || was == now) return;
    if (now)
        m_runtime->Activate(*this);
    else
        m_runtime->Deactivate(*this);
}

Scene* SceneObject::GetScene() const {
    const Transform* t = &m_transform;
    while (t->Parent()) t = t->Parent();
    return t->Owner().m_scene;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_owner = this;
    c->m_typeId = detail::ConcreteTypeId(typeid(*c));
    m_components.push_back(std::move(component));
    // Added to an object the runtime has already let go of: it goes when the object is freed, so
    // the runtime's lists never hear of it.
    if (!Life()->alive) {
        c->m_destroyed = true;
        c->MarkDead();
        return;
    }
    m_runtime->RegisterComponent(*c);
    // Registered but already flagged, so component lookups skip it and no hooks run.
    if (m_destroyed) {
        c->m_destroyed = true;
        return;
    }
    if (!m_pendingHooks && ActiveInHierarchy()) {
        Ref<Component> ref(c);
        m_runtime->CreateHooks(*c);
        // The creation hook may destroy the component or deactivate the object, so both are
        // checked again before enabling.
        if (ref && ActiveInHierarchy()) m_runtime->EnableHooks(*c);
    }
}

}  // namespace engine
