/*
 * Gathers components on an object and answers typed lookups over them, on the object itself, down
 * its subtree or up its parent chain. AddComponent builds the component, fills in its
 * type-dependent fields and passes ownership to Attach; the caller keeps only a raw pointer.
 * Lookups scan the component list in order and pass over entries marked destroyed. The subtree and
 * parent searches move between objects through the transform links, going from each Transform back
 * to its Owner.
 */
#pragma once
// A named object in a scene: a transform, a tag, an active flag and components. Owned by the runtime;
// hold it through Ref<SceneObject>.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Runtime;
class Scene;

class SceneObject : public Object {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject() override;
    // The embedded transform holds a pointer to its owner, and other transforms hold pointers to
    // it, so an object must stay at one address. Deleting the copy operations also rules out
    // implicit moves.
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return m_name; }
    // Unique among the runtime's objects and fixed for the object's life; a clone gets its own.
    int InstanceId() const { return m_instanceId; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    Runtime& GetRuntime() const { return *m_runtime; }
    Scene* GetScene() const;
    bool IsDestroyed() const { return m_destroyed; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        // The hook mask and the cloner are set before Attach, while T is still known; Attach
        // receives a plain Component.
        raw->m_hookMask = detail::HookMaskOf<T>();
        // A T that cannot be copied still compiles here, but gets no cloner from this call. The
        // cast inside is valid because the cloner is stored on a component built as exactly T.
        if constexpr (std::is_copy_constructible_v<T>)
            raw->m_cloner = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search of its whole branch, since its children are never
        // visited, whatever their own flags say.
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform.Children())
            if (auto* t = child->Owner().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // The walk starts at this object's own transform, so its own component wins over a
        // parent's. Active flags are not checked.
        for (const Transform* t = &m_transform; t; t = t->Parent())
            if (auto* c = t->Owner().GetComponent<T>()) return c;
        return nullptr;
    }
    // Unlike the typed lookups, this list can hold components marked destroyed. It is the live
    // list, so changes to it can invalidate iterators; GetComponents returns a separate vector.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class Runtime;
    friend class Component;
    friend class Transform;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto* c : GetComponents<T>()) out.push_back(c);
        // All levels append to one vector, parents before children: with A over B and C, and B
        // over D, the order is A, B, D, C.
        for (Transform* child : m_transform.Children()) child->Owner().CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);

    Runtime* m_runtime;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroyed = false;
    bool m_pendingHooks = false;  // built inside a batch; hooks run when the batch ends
    uint64_t m_destroyCall = 0;   // the runtime's destroy call that destroys (and frees) it
    Scene* m_scene = nullptr;     // scene of a root object; children follow their root
    // Declared before the components: members are destroyed in reverse order, so components still
    // held then go while the transform exists.
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    size_t m_slot = 0;            // index in the runtime's object list
    int m_instanceId;
};

// Defined down here because the body needs the complete SceneObject. The search covers the owner's
// whole list, so it can return the calling component itself.
template <class T>
T* Component::GetComponent() const {
    return m_owner->GetComponent<T>();
}

}  // namespace engine
