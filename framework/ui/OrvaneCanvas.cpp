/*
 * Stretches the canvas's rectangle over its parent and moves its bottom and top edges in to the
 * safe area. OnStart finds the rectangle and sets up the background; OnUpdate applies the safe
 * area again only when it or the screen height has changed.
 */
#include "framework/ui/OrvaneCanvas.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Display.h"

namespace OVCore::UI {

void OrvaneCanvas::OnStart() {
    if (engine::ui::Canvas* canvas = m_canvas.Get())
        m_rect = engine::Ref<engine::ui::RectTransform>(canvas->GetComponent<engine::ui::RectTransform>());
    if (engine::ui::Image* bg = m_backgroundImage.Get()) {
        // Without a sprite the whole background object is switched off.
        if (m_bgSprite) bg->m_sprite = m_bgSprite;
        else bg->Owner().SetActive(false);
    }
    UpdateSafeArea();
}

void OrvaneCanvas::OnUpdate() {
    engine::ui::Rect area = SafeArea();
    float height = static_cast<float>(GetRuntime().GetInput().ScreenHeight());
    if (area == m_lastSafeArea && height == m_lastHeight) return;
    UpdateSafeArea();
}

engine::ui::Rect OrvaneCanvas::SafeArea() const {
    engine::Runtime& rt = GetRuntime();
    if (!m_simulateIphoneX) return engine::ui::Display::SafeArea(rt);
    const float w = static_cast<float>(rt.GetInput().ScreenWidth()), h = static_cast<float>(rt.GetInput().ScreenHeight());
    // On a screen 2436 high, bottom is 102 and top is 2304, so the area is 2202 high.
    const float bottom = h * SIMULATED_BOTTOM_INSET, top = h * (1.f - SIMULATED_TOP_INSET);
    return engine::ui::Rect{0.f, bottom, w, top - bottom};
}

void OrvaneCanvas::UpdateSafeArea() {
    engine::ui::Rect area = SafeArea();
    const float screenHeight = static_cast<float>(GetRuntime().GetInput().ScreenHeight());
    // Recorded before the early returns, so a missing rectangle does not bring OnUpdate back here
    // every frame.
    m_lastSafeArea = area;
    m_lastHeight = screenHeight;
    engine::ui::RectTransform* rect = m_rect.Get();
    if (!rect) return;
    rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    float bottom = area.y, top = area.y + area.height;
    if (std::isnan(bottom)) bottom = 0.f;
    if (std::isnan(top)) top = 0.f;
    if (screenHeight == 0.f) return;
    const float r = rect->Size().y;
    // Scales screen pixels to the rectangle's own height. With a screen of 2436, r of 1218, bottom
    // 102 and top 2304, the offsets are 51 and 1152 - 1218 = -66; the top one is negative because
    // it is measured from the upper edge.
    const float bottomOffset = bottom != 0.f ? bottom / screenHeight * r : 0.f;
    const float topOffset = top != 0.f ? top / screenHeight * r - r : 0.f;
    if (bottomOffset != 0.f && m_useBottomSafeArea) rect->SetOffsetMin({0.f, bottomOffset});
    if (topOffset != 0.f && m_useTopSafeArea) rect->SetOffsetMax({0.f, topOffset});
}

}  // namespace OVCore::UI
