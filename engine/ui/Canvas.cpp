/*
 * Finds the root of a canvas hierarchy, derives its scale from the screen, and combines group
 * settings up the parent chain. Size depends on ScaleFactor, which asks the CanvasScaler on the
 * root, so nested canvases share the root's scale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Canvas::OnCreate() {
    if (!GetComponent<RectTransform>()) Owner().AddComponent<RectTransform>();
    EventSystem::Ensure(GetRuntime());
}

bool Canvas::IsRootCanvas() const {
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
        if (p->Owner().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Transform* p = GetTransform().Parent(); p; p = p->Parent())
        if (auto* c = p->Owner().GetComponent<Canvas>()) root = c;
    return root;
}

glm::vec2 Canvas::ScreenSize() const {
    InputState& input = GetRuntime().GetInput();
    return {static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
}

float Canvas::ScaleFactor() const {
    // RootCanvas is not const because it can return this object; nothing is modified through the
    // cast.
    const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler) return 1.f;
    float k = scaler->ScaleFactorFor(ScreenSize());
    // Replacing zero or negative factors by 1 keeps the division in Size valid.
    return k > 0.f ? k : 1.f;
}

glm::vec2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

float CanvasScaler::ScaleFactorFor(glm::vec2 screen) const {
    if (m_uiScaleMode == ScaleMode::ConstantPixelSize) return m_scaleFactor;
    if (m_referenceResolution.x <= 0.f || m_referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    const float w = screen.x / m_referenceResolution.x, h = screen.y / m_referenceResolution.y;
    // A 1080x2400 screen against 1080x1920 has ratios 1 and 1.25: Expand gives 1, Shrink 1.25.
    if (m_screenMatchMode == ScreenMatchMode::Expand) return std::min(w, h);
    if (m_screenMatchMode == ScreenMatchMode::Shrink) return std::max(w, h);
    // Blending in log space keeps a 2x wider and 2x shorter screen at scale 1 for a match of 0.5.
    float logW = std::log2(screen.x / m_referenceResolution.x);
    float logH = std::log2(screen.y / m_referenceResolution.y);
    float match = std::clamp(m_matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(logW + (logH - logW) * match);
}

// Walks from the object upwards; alphas multiply, so two groups at 0.5 give 0.25, and one false
// flag is enough to turn a flag off.
GroupState ResolveGroups(const SceneObject& object) {
    GroupState state;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        auto* group = t->Owner().GetComponent<CanvasGroup>();
        // A disabled group is passed over entirely, including its m_ignoreParentGroups.
        if (!group || !group->Enabled()) continue;
        state.alpha *= group->m_alpha;
        state.interactable = state.interactable && group->m_interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->m_blocksRaycasts;
        // Tested last, so the group that ignores its parents still counts itself.
        if (group->m_ignoreParentGroups) break;
    }
    return state;
}

}  // namespace engine::ui
