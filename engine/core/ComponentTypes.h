#pragma once
// Type tests of components without dynamic_cast on the frame path, and the runtime's lists of
// components by type.
//
// Every attached component carries a small id of its concrete class. Whether that class is a T is
// decided once per (class, T) pair with dynamic_cast and remembered, so IsA<T> and ComponentCast<T>
// are an array read afterwards. ComponentLists keeps, per T asked for, the live components that are
// T in creation order, updated as components are attached and removed: a lookup by type costs what
// it finds, not the size of the scene.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

namespace detail {
// The id of a concrete component class, handed out on first sight.
uint32_t ConcreteTypeId(const std::type_info& type);
}  // namespace detail

// Concrete classes past this many are tested with dynamic_cast each time.
inline constexpr uint32_t MAX_DECIDED_TYPES = 2048;

// True when the component is a T (T itself, a class derived from it, or one that also implements T).
template <class T>
bool IsA(const Component& c) {
    if constexpr (std::is_same_v<T, Component>) {
        return true;
    } else {
        // Per concrete class: 0 not decided yet, 1 no, 2 yes. Static and trivially destroyed, so a
        // runtime torn down at exit (after thread-local storage is gone) may still ask.
        static std::array<std::atomic<uint8_t>, MAX_DECIDED_TYPES> known{};
        const uint32_t id = c.TypeId();
        if (id >= known.size()) return dynamic_cast<const T*>(&c) != nullptr;
        uint8_t k = known[id].load(std::memory_order_relaxed);
        if (k == 0) {
            k = dynamic_cast<const T*>(&c) != nullptr ? 2 : 1;
            known[id].store(k, std::memory_order_relaxed);
        }
        return k == 2;
    }
}

// The component as a T, or nullptr.
template <class T>
T* ComponentCast(Component* c) {
    if (!c || !IsA<T>(*c)) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);  // an interface beside Component: only on a match
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

class ComponentLists {
public:
    // Components that are T, in creation order, built from `all` the first time T is asked for.
    // Includes inactive and disabled ones; destroyed ones leave when the runtime drops them.
    template <class T>
    const std::vector<Component*>& Of(const std::vector<Component*>& all) {
        auto it = m_lists.find(std::type_index(typeid(T)));
        if (it != m_lists.end()) return it->second->items;
        return Create(std::type_index(typeid(T)), [](const Component& c) { return IsA<T>(c); }, all).items;
    }

    void Add(Component& c);
    void Remove(Component& c);
    void Clear();

private:
    struct List {
        bool (*matches)(const Component&);
        std::vector<Component*> items;
    };
    struct Membership {
        bool known = false;
        std::vector<List*> lists;
    };
    List& Create(std::type_index type, bool (*matches)(const Component&), const std::vector<Component*>& all);
    Membership& MembershipOf(const Component& c);

    std::unordered_map<std::type_index, std::unique_ptr<List>> m_lists;
    std::vector<Membership> m_byConcrete;  // by concrete type id: the lists its components join
};

}  // namespace engine
