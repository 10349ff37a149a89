/*
 * Keeps a control's pressed and hovered flags and fades its target graphic's tint towards the
 * colour of the resulting state. Pointer events from EventSystem set the flags; CurrentState
 * combines them with interactability and the event system's selection; ApplyTint starts a fade and
 * OnUpdate advances it. Button adds a click that runs its listeners.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void Selectable::OnCreate() {
    if (!m_targetGraphic) m_targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { ApplyTint(true); }

void Selectable::OnDisable() {
    m_pressed = false;
    m_hovered = false;
    if (Graphic* g = m_targetGraphic.Get()) g->m_tint = glm::vec4(1.f);
}

bool Selectable::IsInteractable() const { return m_interactable && ResolveGroups(Owner()).interactable; }

SelectionState Selectable::CurrentState() const {
    // The first match wins: a disabled control does not look pressed, and a selected one shows its
    // selection only once the pointer has left or been released.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pressed && m_hovered) return SelectionState::Pressed;
    if (m_hovered) return SelectionState::Highlighted;
    if (auto* es = EventSystem::Get(GetRuntime()); es && es->CurrentSelected() == &Owner()) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (auto* es = EventSystem::Get(GetRuntime())) es->SetSelected(&Owner());
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    m_hovered = true;
    Select();
    ApplyTint(false);
}

void Selectable::OnPointerUp(const PointerEventData&) {
    m_pressed = false;
    m_hovered = false;
    ApplyTint(false);
}

void Selectable::ApplyTint(bool instant) {
    glm::vec4 target;
    switch (CurrentState()) {
        case SelectionState::Normal: target = m_colors.normalColor; break;
        case SelectionState::Highlighted: target = m_colors.highlightedColor; break;
        case SelectionState::Pressed: target = m_colors.pressedColor; break;
        case SelectionState::Selected: target = m_colors.selectedColor; break;
        case SelectionState::Disabled: target = m_colors.disabledColor; break;
    }
    target *= m_colors.colorMultiplier;
    Graphic* g = m_targetGraphic.Get();
    if (!g) return;
    // OnUpdate calls this every frame; without this test the fade would restart each time and not
    // finish.
    if (target == m_tintTo && !instant) return;
    // Starting from the tint now shown keeps an interrupted fade from jumping.
    m_tintFrom = g->m_tint;
    m_tintTo = target;
    m_tintTime = 0.f;
    if (instant || m_colors.fadeDuration <= 0.f) {
        g->m_tint = target;
        m_tintFrom = target;
        m_tintTime = m_colors.fadeDuration;
    }
}

void Selectable::OnUpdate() {
    // States change through events and through interactable flags set by anyone; look every frame.
    ApplyTint(false);
    Graphic* g = m_targetGraphic.Get();
    if (!g || m_tintTime >= m_colors.fadeDuration) return;
    // Unscaled time keeps fades independent of the game's time scale. With a fadeDuration of 0.1,
    // 0.025 s into the fade gives t = 0.25.
    m_tintTime += GetRuntime().GetTime().unscaledDeltaTime;
    float t = m_colors.fadeDuration > 0.f ? std::min(m_tintTime / m_colors.fadeDuration, 1.f) : 1.f;
    g->m_tint = m_tintFrom + (m_tintTo - m_tintFrom) * t;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    // EventSystem sends the click even to a control that refused the press, so interactability is
    // checked again here.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    m_onClick.Invoke();
}

}  // namespace engine::ui
