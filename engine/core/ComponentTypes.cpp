#include "engine/core/ComponentTypes.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace detail {
uint32_t ConcreteTypeId(const std::type_info& type) {
    // Runtimes may live on several threads (tests); ids are shared by all of them.
    static std::mutex s_mutex;
    static std::unordered_map<std::type_index, uint32_t> s_ids;
    std::lock_guard lock(s_mutex);
    auto [it, added] = s_ids.emplace(std::type_index(type), static_cast<uint32_t>(s_ids.size()));
    (void)added;
    return it->second;
}
}  // namespace detail

ComponentLists::Membership& ComponentLists::MembershipOf(const Component& c) {
    const uint32_t id = c.TypeId();
    if (id >= m_byConcrete.size()) m_byConcrete.resize(id + 1);
    Membership& m = m_byConcrete[id];
    if (!m.known) {
        m.lists.clear();
        for (auto& [type, list] : m_lists)
            if (list->matches(c)) m.lists.push_back(list.get());
        m.known = true;
    }
    return m;
}

ComponentLists::List& ComponentLists::Create(std::type_index type, bool (*matches)(const Component&),
                                             const std::vector<Component*>& all) {
    auto list = std::make_unique<List>();
    list->matches = matches;
    for (Component* c : all)
        if (c && c->TypeId() != Component::NO_TYPE_ID && matches(*c)) list->items.push_back(c);
    List& out = *list;
    m_lists.emplace(type, std::move(list));
    // Memberships are worked out again, with the new list, when a class is next seen.
    for (Membership& m : m_byConcrete) m.known = false;
    return out;
}

void ComponentLists::Add(Component& c) {
    if (m_lists.empty()) return;
    for (List* list : MembershipOf(c).lists) list->items.push_back(&c);
}

void ComponentLists::Remove(Component& c) {
    if (m_lists.empty() || c.TypeId() == Component::NO_TYPE_ID) return;
    for (List* list : MembershipOf(c).lists) {
        // Removals come mostly from the newest objects: look from the back.
        auto it = std::find(list->items.rbegin(), list->items.rend(), &c);
        if (it != list->items.rend()) list->items.erase(std::next(it).base());
    }
}

void ComponentLists::Clear() {
    m_lists.clear();
    m_byConcrete.clear();
}

}  // namespace engine
