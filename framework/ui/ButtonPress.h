#pragma once
// Sinks a button's face (and what sits on it: label, icon, sheen) onto its lip while a finger holds
// it, so a press reads as a key going down rather than only a darker tint. The parts stay direct
// children of the button, where builders and games look them up by name ("Label").
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace OVUserInterface {

class ButtonPress : public engine::Component {
public:
    engine::Ref<engine::ui::Selectable> m_button;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_parts;  // move together
    float m_depth = 10.f;                                         // canvas units they sink when pressed

    // Late, after the event system has taken this frame's touches: the face moves in the frame it is pressed.
    void OnLateUpdate() override;
    bool IsDown() const { return m_down; }

private:
    std::vector<glm::vec2> m_rest;
    bool m_down = false;
};

}  // namespace OVUserInterface
