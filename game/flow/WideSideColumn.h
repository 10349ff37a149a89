#pragma once
// Moves a screen's card and buttons into the right half of a wide window, so what stands in the middle
// of the 3D view (the knife in its stump, or stopped on the track) stays in sight beside them. On a
// tall or square window they stay where the screen was built. Sits on the screen's stretched root.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class WideSideColumn : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::RectTransform>> m_items;
    float m_minAspect = 1.2f;  // root width ÷ height from which the items move aside

    void OnLateUpdate() override;

private:
    std::vector<glm::vec2> m_home;  // where each item was built
};
