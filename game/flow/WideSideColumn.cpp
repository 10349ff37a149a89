#include "game/flow/WideSideColumn.h"

#include "engine/core/SceneObject.h"

void WideSideColumn::OnLateUpdate() {
    auto* root = GetComponent<engine::ui::RectTransform>();
    if (!root) return;
    if (m_home.size() != m_items.size()) {
        m_home.clear();
        for (const auto& item : m_items) m_home.push_back(item ? item->AnchoredPosition() : glm::vec2(0.f));
    }
    const engine::ui::Rect r = root->LocalRect();
    // Centred in the right half: a quarter of the width right of the middle.
    const float shift = r.height > 0.f && r.width / r.height >= m_minAspect ? r.width * 0.25f : 0.f;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (engine::ui::RectTransform* item = m_items[i].Get()) item->SetAnchoredPosition(m_home[i] + glm::vec2(shift, 0.f));
}
