/*
 * Keeps a process-wide table from event name to typed callbacks and runs them on an object's
 * components when a clip event fires. Registration fills the table through Add, and Dispatch picks
 * at most one callback per component.
 */
#include "engine/anim/AnimationEvents.h"

#include <unordered_map>

#include "engine/core/SceneObject.h"

namespace engine {

namespace {

struct Entry {
    std::type_index type;
    std::function<bool(Component&)> matches;
    AnimationEvents::Call call;
};

// A function-local static exists from its first use, so registration works even during static
// initialisation.
std::unordered_map<std::string, std::vector<Entry>>& Table() {
    static std::unordered_map<std::string, std::vector<Entry>> s_table;
    return s_table;
}

}  // namespace

void AnimationEvents::Add(const std::string& name, std::type_index type, std::function<bool(Component&)> matches, Call call) {
    auto& list = Table()[name];
    for (auto& e : list)
        if (e.type == type) {
            e.call = std::move(call);  // registering again replaces
            return;
        }
    list.push_back({type, std::move(matches), std::move(call)});
}

bool AnimationEvents::IsRegistered(const std::string& name) { return Table().count(name) != 0; }

int AnimationEvents::Dispatch(SceneObject& object, const AnimationEvent& event) {
    auto it = Table().find(event.functionName);
    if (it == Table().end()) return 0;
    // Collected before any handler runs, so components added by a handler wait for the next event.
    // Refs are held because a handler may destroy a later target, which the loop checks again
    // before its call.
    std::vector<Ref<Component>> targets;
    for (auto& c : object.Components())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    int calls = 0;
    // Copy: a handler may register more operations.
    auto entries = it->second;
    for (auto& r : targets) {
        Component* c = r.Get();
        if (!c || c->IsDestroyed()) continue;
        // The most derived registration wins, so an override registered by a subclass runs once.
        const Entry* chosen = nullptr;
        for (auto& e : entries)
            if (e.type == std::type_index(typeid(*c))) chosen = &e;
        // Without an exact type match, the first entry in registration order that accepts the
        // component is used.
        for (size_t i = 0; !chosen && i < entries.size(); ++i)
            if (entries[i].matches(*c)) chosen = &entries[i];
        if (chosen) {
            chosen->call(*c, event);
            ++calls;
        }
    }
    return calls;
}

}  // namespace engine
