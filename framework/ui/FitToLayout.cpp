/*
 * Sets the owner's height every late update from the layout's preferred height: 300 plus an
 * m_extra of 80 gives 380.
 */
#include "framework/ui/FitToLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace OVUserInterface {

void FitToLayout::Fit() {
    engine::ui::VerticalLayoutGroup* layout = m_layout.Get();
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!layout || !rect) return;
    rect->m_sizeDelta.y = layout->PreferredHeight() + m_extra;
}

}  // namespace OVUserInterface
