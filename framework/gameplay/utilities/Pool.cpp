/*
 * Keeps idle copies in a queue of weakly held components: Take pops from the front and activates,
 * ReturnElement deactivates and pushes to the back. Copies in use are not tracked, so the pool
 * knows them again only when they are returned.
 */
#include "framework/gameplay/utilities/Pool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace OVGameplay {

Pool::Pool(bool dynamicSize, engine::Component* templateComponent, int initialSize, engine::Transform* defaultParent)
    : m_template(templateComponent), m_dynamicSize(dynamicSize), m_defaultParent(defaultParent) {
    for (int i = 0; i < initialSize; ++i) {
        engine::Component* copy = MakeCopy();
        // A missing template will not reappear within this loop, so the first failure ends the
        // filling.
        if (!copy) break;
        copy->Owner().SetActive(false);
        m_elements.emplace_back(copy);
    }
}

engine::Component* Pool::MakeCopy() {
    engine::Component* original = m_template.Get();
    if (!original) {
        engine::Log::Error("Pool: the template is gone; no copy made");
        return nullptr;
    }
    const engine::SceneObject& source = original->Owner();
    engine::SceneObject* copy = original->GetRuntime().Clone(source);
    copy->SetName(source.Name());
    copy->GetTransform().SetParent(m_defaultParent.Get(), false);
    // The exact type is compared, so a component of a derived class on the same object is passed
    // over; the first match represents the copy.
    for (auto& c : copy->Components())
        if (!c->IsDestroyed() && typeid(*c) == typeid(*original)) return c.get();
    return nullptr;
}

engine::Component* Pool::Take(engine::Transform* newParent, bool worldPositionStays) {
    engine::Component* element = nullptr;
    // Entries whose component has died yield null and are dropped. A queue of dead, dead, live
    // hands out the third and ends up empty.
    while (!m_elements.empty() && !element) {
        element = m_elements.front().Get();
        m_elements.pop_front();
    }
    if (!element) {
        if (!m_dynamicSize) return nullptr;
        element = MakeCopy();
        if (!element) return nullptr;
    }
    element->GetTransform().SetParent(newParent ? newParent : m_defaultParent.Get(), worldPositionStays);
    element->Owner().SetActive(true);
    return element;
}

void Pool::ReturnElement(engine::Component* component) {
    if (!component || component->IsDestroyed()) return;
    // Identity first (no lock); a match must also be alive, since a dead copy's address may be reused.
    if (std::any_of(m_elements.begin(), m_elements.end(), [&](const auto& e) { return e.Is(component) && e.Get(); })) {
        engine::Log::Error("Pool: " + component->Owner().Name() + " was returned twice; the second return is ignored",
                           &component->Owner());
        return;
    }
    component->GetTransform().SetParent(m_defaultParent.Get(), true);
    // Queued before deactivation, so a second return made while SetActive runs already meets the
    // duplicate check.
    m_elements.emplace_back(component);
    component->Owner().SetActive(false);
}

void Pool::Clear() {
    for (auto& e : m_elements)
        if (engine::Component* c = e.Get()) c->GetRuntime().Destroy(&c->Owner());
    m_elements.clear();
}

}  // namespace OVGameplay
