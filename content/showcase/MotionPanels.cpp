#include "content/showcase/ShowcasePanels.h"

#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"

namespace content {

void AddMotionPanels(std::vector<ShowcasePanel>& panels) {
    panels.push_back({"Frame", "The showcase frame: a tab per panel (panels join as they are built)", [](engine::Runtime& rt, engine::Transform& root) {
        auto* line = rt.CreateObject("Diagonal", &root)->AddComponent<engine::LineRenderer>();
        line->m_positions = {{SHOWCASE_PANEL_LEFT, SHOWCASE_PANEL_BOTTOM, 0.f}, {SHOWCASE_PANEL_RIGHT, SHOWCASE_PANEL_TOP, 0.f}};
        line->m_startColor = line->m_endColor = {1.f, 0.478f, 0.239f, 1.f};
    }});
}

}  // namespace content
