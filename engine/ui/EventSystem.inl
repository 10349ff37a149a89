#pragma once
#include "engine/core/SceneObject.h"

namespace engine::ui {

template <class H>
SceneObject* FindHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Owner() : nullptr) {
        for (auto& c : o->Components())
            if (!c->IsDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return o;
    }
    return nullptr;
}

}  // namespace engine::ui
