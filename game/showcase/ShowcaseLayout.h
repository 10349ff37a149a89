#pragma once
// Where the showcase puts its tabs, its line and its panel for a screen of a given shape, and the
// components that keep them there while the window changes shape.
//
// A panel draws in a fixed box of world units (the PANEL_* bounds) that an orthographic camera at
// the origin shows. On a tall screen the tab bar runs along the top and the line under the panel;
// on a wide one the tabs stand in a column left of the panel, the line right of it, and the camera
// closes in so the panel fills the height.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct ShowcaseFrame {
    static constexpr float PANEL_LEFT = -5.f, PANEL_RIGHT = 5.f, PANEL_BOTTOM = -8.4f, PANEL_TOP = 6.8f;
    static constexpr float PORTRAIT_HALF_HEIGHT = 9.6f;
    static constexpr float LANDSCAPE_HALF_HEIGHT = PANEL_TOP > -PANEL_BOTTOM ? PANEL_TOP + 0.4f : -PANEL_BOTTOM + 0.4f;
    static constexpr float PANEL_CANVAS_UNITS = 100.f;  // panel canvas units per world unit
    // The tabs' and line's canvas: its height in canvas units, on a tall and on a wide screen. The
    // wide one is shorter so the tabs and the line keep their size in pixels on a low window.
    static constexpr float PORTRAIT_CANVAS_HEIGHT = 1920.f, LANDSCAPE_CANVAS_HEIGHT = 1440.f;
    static constexpr float CAPTION_SIZE = 32.f;  // the line's one font size, canvas units
    static constexpr int CAPTION_LINES = 2;      // it wraps onto at most this many lines
    static constexpr float TAB_HEIGHT = 90.f, TAB_GAP = 10.f, TOP_MARGIN = 20.f, SIDE_MARGIN = 40.f;
    static constexpr float MIN_SIDE_COLUMN = 560.f;  // a wide layout needs this much beside the panel

    bool landscape = false;
    float halfHeight = PORTRAIT_HALF_HEIGHT;  // the camera's orthographic size
    float canvasHeight = PORTRAIT_CANVAS_HEIGHT;
    // World box that screen-edge helpers of a panel keep to: clear of the tabs and the line.
    glm::vec2 areaMin{0.f}, areaMax{0.f};

    static ShowcaseFrame For(glm::vec2 screenPixels);
    // Width of the panel's column in tab-canvas units, and of each side column beside it.
    float PanelColumnWidth() const;
    float SideColumnWidth(glm::vec2 screenPixels) const;
};

// Lays out the showcase for the current screen every frame: the camera's size, the tab canvas's
// scale, the tabs and the line.
class ShowcaseLayout : public engine::Component {
public:
    engine::Ref<engine::Camera> m_camera;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_tabs;  // in tab order
    engine::Ref<engine::ui::Text> m_line;

    void OnStart() override { Apply(); }
    void OnUpdate() override { Apply(); }
    const ShowcaseFrame& Frame() const { return m_frame; }

private:
    void Apply();
    ShowcaseFrame m_frame;
    glm::vec2 m_laidOutFor{-1.f};
};

// Keeps the screen canvas on its object at PANEL_CANVAS_UNITS canvas units per world unit of the
// showcase camera, whatever the frame: a panel places a label at (100·x, 100·y) over the world
// point (x, y).
class PanelCanvasScale : public engine::Component {
public:
    void OnCreate() override { Apply(); }
    void OnLateUpdate() override { Apply(); }

private:
    void Apply();
};

// Keeps its rectangle over the frame's panel area (in a panel canvas), for helpers that place
// things at the screen's edges: they then stay clear of the tabs and the line.
class PanelAreaRect : public engine::Component {
public:
    void OnCreate() override { Apply(); }
    void OnLateUpdate() override { Apply(); }

private:
    void Apply();
};
