#pragma once
// Keeps a UI element over a world object: its local position is the object's point in the main
// camera's viewport mapped onto the canvas ((viewport − 0.5) × canvas size), plus an offset.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace OVGameplay {

class UIFollowWorldSpaceObject : public engine::Component {
public:
    engine::Ref<engine::Transform> m_followTarget;
    engine::Ref<engine::ui::Canvas> m_canvas;
    bool m_follow = true;
    glm::vec2 m_offset{0.f};  // canvas units

    // The canvas used when none is set: the screen stack's root canvas, installed by the screen
    // manager (which sits above this layer). Without it, the root of the canvas the element is on.
    static inline engine::ui::Canvas* (*s_defaultCanvas)() = nullptr;

    void SetCanvas(engine::ui::Canvas* canvas) { m_canvas = canvas; }
    void SetTarget(engine::Transform* trans) { m_followTarget = trans; }

    void OnStart() override;
    void OnUpdate() override;

private:
    void Place();
};

}  // namespace OVGameplay
