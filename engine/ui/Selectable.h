#pragma once
// Interactive controls: Selectable (states and colour looks) and Button (click listeners).
#include <functional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Callbacks bound to a control: the engine's one event type. Members bound to a component are held
// through a checked reference, so a cloned template calls the clone's components, not the original's.
using UiEvent = Event<>;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    glm::vec4 normalColor{1.f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  // real seconds
};

// Highlighted means "pointer over it" — only while a pointer is held over it on a touch screen.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool m_interactable = true;
    ColorBlock m_colors;
    Ref<Graphic> m_targetGraphic;  // taken from the same object at creation when not set

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    SelectionState CurrentState() const;
    void Select();
    bool IsPressed() const { return m_pressed; }

    // Called by the event system as the pointer enters or leaves while held.
    void SetHovered(bool hovered) { m_hovered = hovered; }

protected:
    void ApplyTint(bool instant);

private:
    bool m_pressed = false;
    bool m_hovered = false;
    glm::vec4 m_tintFrom{1.f}, m_tintTo{1.f};
    float m_tintTime = 0.f;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent m_onClick;
    UiEvent& OnClick() { return m_onClick; }
    void OnPointerClick(const PointerEventData&) override;
    // As if clicked (ignored when not interactable); for keyboard and tests.
    void Press();
};

}  // namespace engine::ui
