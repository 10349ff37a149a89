#pragma once
// Recycles copies of one object template. Idle copies wait inactive under the default parent, oldest
// first; a copy in use is active under the parent it was asked for. A fixed pool hands out none once
// its copies are all in use; a growing one makes another.
//
// A copy returned twice is queued once (the second return is logged and ignored), and a copy that
// died while queued (its parent went with a level) is never handed out.
#include <deque>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace OVGameplay {

class Pool {
public:
    Pool(bool dynamicSize, engine::Component* templateComponent, int initialSize, engine::Transform* defaultParent);

    template <class T>
    T* GetElement() {
        return GetElement<T>(nullptr, true);
    }
    // An absent parent means the default parent.
    template <class T>
    T* GetElement(engine::Transform* newParent, bool worldPositionStays) {
        return dynamic_cast<T*>(Take(newParent, worldPositionStays));
    }
    void ReturnElement(engine::Component* component);
    // Destroys the idle copies; copies in use are left alone and may still come back.
    void Clear();

    size_t IdleCount() const { return m_elements.size(); }

private:
    engine::Component* Take(engine::Transform* newParent, bool worldPositionStays);
    engine::Component* MakeCopy();

    std::deque<engine::Ref<engine::Component>> m_elements;
    engine::Ref<engine::Component> m_template;
    bool m_dynamicSize = false;
    engine::Ref<engine::Transform> m_defaultParent;
};

}  // namespace OVGameplay
