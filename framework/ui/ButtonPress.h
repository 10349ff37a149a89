#pragma once
// Sinks a button's face onto its shadow while a finger holds it, so a press reads as a key going
// down rather than only a darker tint.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace OVUserInterface {

class ButtonPress : public engine::Component {
public:
    engine::Ref<engine::ui::Selectable> m_button;
    engine::Ref<engine::ui::RectTransform> m_face;  // moves; its children (label, icon) go with it
    float m_depth = 10.f;                           // canvas units the face sinks when pressed

    // Late, after the event system has taken this frame's touches: the face moves in the frame it is pressed.
    void OnLateUpdate() override;
    bool IsDown() const { return m_down; }

private:
    glm::vec2 m_rest{0.f};
    bool m_hasRest = false;
    bool m_down = false;
};

}  // namespace OVUserInterface
