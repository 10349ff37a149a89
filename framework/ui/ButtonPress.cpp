#include "framework/ui/ButtonPress.h"

namespace OVUserInterface {

void ButtonPress::OnLateUpdate() {
    engine::ui::RectTransform* face = m_face.Get();
    engine::ui::Selectable* button = m_button.Get();
    if (!face || !button) return;
    // The rest position is read on the first frame, after the builder has placed the face.
    if (!m_hasRest) {
        m_rest = face->AnchoredPosition();
        m_hasRest = true;
    }
    const bool down = button->CurrentState() == engine::ui::SelectionState::Pressed;
    if (down == m_down) return;
    m_down = down;
    face->SetAnchoredPosition(m_rest - glm::vec2(0.f, down ? m_depth : 0.f));
}

}  // namespace OVUserInterface
