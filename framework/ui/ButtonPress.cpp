#include "framework/ui/ButtonPress.h"

namespace OVUserInterface {

void ButtonPress::OnLateUpdate() {
    engine::ui::Selectable* button = m_button.Get();
    if (!button) return;
    // Rest positions are read on the first frame, after the builder has placed every part.
    if (m_rest.size() != m_parts.size()) {
        m_rest.clear();
        for (auto& part : m_parts) m_rest.push_back(part ? part->AnchoredPosition() : glm::vec2(0.f));
        m_down = false;
    }
    const bool down = button->CurrentState() == engine::ui::SelectionState::Pressed;
    if (down == m_down) return;
    m_down = down;
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (engine::ui::RectTransform* part = m_parts[i].Get()) part->SetAnchoredPosition(m_rest[i] - glm::vec2(0.f, down ? m_depth : 0.f));
}

}  // namespace OVUserInterface
