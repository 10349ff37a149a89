#pragma once
// Fits a canvas's content rectangle over its parent and keeps its top and bottom edges inside the
// display's safe area (clear of notches and system bars); can show a background picture.
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/BaseBehaviour.h"

namespace OVCore::UI {

class OrvaneCanvas : public BaseBehaviour {
public:
    engine::Ref<engine::ui::Canvas> m_canvas;
    engine::Ref<engine::ui::Image> m_backgroundImage;
    engine::SpriteRef m_bgSprite;
    bool m_useTopSafeArea = true;
    bool m_useBottomSafeArea = true;
    // Authoring aid for desktops: pretends the display has a notch and a home bar.
    bool m_simulateIphoneX = false;
    engine::Ref<engine::ui::RectTransform> m_rect;

    // Insets of the simulated display, as shares of the screen height.
    static constexpr float SIMULATED_TOP_INSET = 132.f / 2436.f;
    static constexpr float SIMULATED_BOTTOM_INSET = 102.f / 2436.f;

    void OnStart() override;
    // Also re-run when the screen size or the safe area changes.
    void OnUpdate() override;
    void UpdateSafeArea();

private:
    engine::ui::Rect SafeArea() const;
    engine::ui::Rect m_lastSafeArea{-1.f, -1.f, -1.f, -1.f};
    float m_lastHeight = -1.f;
};

}  // namespace OVCore::UI
