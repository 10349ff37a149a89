/*
 * Picks a tall or wide arrangement from the screen's shape and places everything by it. The frame
 * depends on the pixel size alone, so the tab layout, the panel canvas and the area rectangle each
 * compute it for themselves and agree without any order between them. The tab layout does its work
 * again only when the screen size changes; the other two reapply theirs on each call.
 */
#include "game/showcase/ShowcaseLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace {

constexpr float REFERENCE_WIDTH = 1080.f;  // the portrait tab bar spans this many units
constexpr float COLUMN_MARGIN = 0.4f;      // world units kept free beside the panel's box
constexpr float MAX_TAB_WIDTH = 300.f, MAX_LINE_WIDTH = 720.f;
constexpr float TAB_HEIGHT = ShowcaseFrame::TAB_HEIGHT, TAB_GAP = ShowcaseFrame::TAB_GAP;
constexpr float TOP_MARGIN = ShowcaseFrame::TOP_MARGIN, SIDE_MARGIN = ShowcaseFrame::SIDE_MARGIN;
constexpr float CAPTION_SIZE = ShowcaseFrame::CAPTION_SIZE;
constexpr float PANEL_CANVAS_UNITS = ShowcaseFrame::PANEL_CANVAS_UNITS;

glm::vec2 ScreenOf(const engine::Component& c) {
    const engine::InputState& input = c.GetRuntime().GetInput();
    return {static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
}

bool Usable(glm::vec2 screen) { return screen.x > 0.f && screen.y > 0.f; }

// Anchored at `anchor` of the parent, with `position` placing the rectangle's centre.
void PlaceCentre(engine::ui::RectTransform& r, glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    r.Place(anchor, size, position);
    r.m_pivot = {0.5f, 0.5f};
}

}  // namespace

ShowcaseFrame ShowcaseFrame::For(glm::vec2 screen) {
    ShowcaseFrame f;
    const float aspect = Usable(screen) ? screen.x / screen.y : REFERENCE_WIDTH / PORTRAIT_CANVAS_HEIGHT;
    ShowcaseFrame wide;
    wide.landscape = true;
    wide.halfHeight = LANDSCAPE_HALF_HEIGHT;
    wide.canvasHeight = LANDSCAPE_CANVAS_HEIGHT;
    // At 1920×1080 the wide canvas is 2560 units across and the panel's column about 884, which
    // leaves 838 a side, so the wide frame is taken. At 1024×768 only 518 is left, under the 560
    // needed, and the tall frame is used.
    if (wide.SideColumnWidth(screen) >= MIN_SIDE_COLUMN) {
        wide.areaMin = {PANEL_LEFT - COLUMN_MARGIN, -wide.halfHeight};
        wide.areaMax = {PANEL_RIGHT + COLUMN_MARGIN, wide.halfHeight};
        return wide;
    }
    f.areaMin = {-f.halfHeight * aspect, PANEL_BOTTOM};
    f.areaMax = {f.halfHeight * aspect, PANEL_TOP};
    return f;
}

float ShowcaseFrame::PanelColumnWidth() const {
    const float unitsPerWorld = canvasHeight / (2.f * halfHeight);
    return (PANEL_RIGHT - PANEL_LEFT + 2.f * COLUMN_MARGIN) * unitsPerWorld;
}

// Negative when the panel's column is wider than the canvas: on the wide frame 1080×1920 gives 810
// − 884, halved, about −37, which For takes as too narrow.
float ShowcaseFrame::SideColumnWidth(glm::vec2 screen) const {
    if (!Usable(screen)) return 0.f;
    const float canvasWidth = canvasHeight * screen.x / screen.y;
    return (canvasWidth - PanelColumnWidth()) * 0.5f;
}

void ShowcaseLayout::Apply() {
    const glm::vec2 screen = ScreenOf(*this);
    // m_laidOutFor starts at −1, so the first usable size gets through. Tabs, line or camera
    // assigned after that wait for the next change of size.
    if (!Usable(screen) || screen == m_laidOutFor) return;
    m_laidOutFor = screen;
    m_frame = ShowcaseFrame::For(screen);
    const ShowcaseFrame& f = m_frame;
    if (engine::Camera* camera = m_camera.Get()) camera->m_orthographicSize = f.halfHeight;
    if (auto* scaler = GetComponent<engine::ui::CanvasScaler>()) scaler->m_referenceResolution = {REFERENCE_WIDTH, f.canvasHeight};

    const float canvasWidth = f.canvasHeight * screen.x / screen.y;
    const float side = f.SideColumnWidth(screen);
    // The tall layout never needs more than two rows: 8 tabs stand 5 and 3, 11 stand 6 and 5.
    const int count = static_cast<int>(m_tabs.size());
    // Portrait: rows of at least five across the top. Landscape: two columns left of the panel.
    const int perRow = f.landscape ? 2 : std::max(5, (count + 1) / 2);
    // Each tab takes up its width plus one gap. Five to a row on a tall screen gives 1080 / 5 − 10
    // = 206; a side column of 838 would allow 374, so the cap of 300 applies.
    const float tabWidth = f.landscape ? std::min(MAX_TAB_WIDTH, (side - 2.f * SIDE_MARGIN - TAB_GAP) / 2.f)
                                       : REFERENCE_WIDTH / static_cast<float>(perRow) - TAB_GAP;
    const float rowLeft = f.landscape ? -canvasWidth * 0.5f + (side - perRow * (tabWidth + TAB_GAP)) * 0.5f : -REFERENCE_WIDTH * 0.5f;
    for (int i = 0; i < count; ++i) {
        engine::ui::RectTransform* tab = m_tabs[static_cast<size_t>(i)].Get();
        if (!tab) continue;
        const int row = i / perRow, column = i % perRow;
        // Top-anchored, so the tabs stay at the top edge in any window shape.
        PlaceCentre(*tab, {0.5f, 1.f}, {tabWidth, TAB_HEIGHT},
                   {rowLeft + (static_cast<float>(column) + 0.5f) * (tabWidth + TAB_GAP),
                    -TOP_MARGIN - TAB_HEIGHT * 0.5f - static_cast<float>(row) * (TAB_HEIGHT + TAB_GAP)});
        for (engine::Transform* child : tab->GetTransform().Children())
            if (auto* label = child->Owner().GetComponent<engine::ui::RectTransform>())
                PlaceCentre(*label, {0.5f, 0.5f}, {tabWidth - 20.f, TAB_HEIGHT - 10.f}, {});
    }

    engine::ui::Text* line = m_line.Get();
    engine::ui::RectTransform* box = line ? line->GetRectTransform() : nullptr;
    if (!box) return;
    line->m_fontSize = CAPTION_SIZE;
    line->m_bestFit = false;  // one size on every panel; a long line wraps instead
    line->m_wrap = true;
    if (f.landscape) {
        const float width = std::min(MAX_LINE_WIDTH, side - 2.f * SIDE_MARGIN);
        const float height = f.canvasHeight - 2.f * TOP_MARGIN;
        PlaceCentre(*box, {0.5f, 1.f}, {width, height}, {canvasWidth * 0.5f - side * 0.5f, -TOP_MARGIN - height * 0.5f});
        line->m_alignment = engine::ui::TextAnchor::UpperLeft;
    } else {
        // Two lines of 32 at 1.25 spacing make 80, so the box's centre sits 54 above the bottom
        // edge.
        const float height = std::ceil(static_cast<float>(ShowcaseFrame::CAPTION_LINES) * CAPTION_SIZE * 1.25f);
        PlaceCentre(*box, {0.5f, 0.f}, {REFERENCE_WIDTH - 40.f, height}, {0.f, 14.f + height * 0.5f});
        line->m_alignment = engine::ui::TextAnchor::MiddleCenter;
    }
}

void PanelCanvasScale::Apply() {
    auto* scaler = GetComponent<engine::ui::CanvasScaler>();
    if (!scaler) return;
    const ShowcaseFrame f = ShowcaseFrame::For(ScreenOf(*this));
    // Height alone sets the scale here: 17.6 world units become 1760 canvas units on a wide frame
    // and 19.2 become 1920 on a tall one.
    scaler->m_matchWidthOrHeight = 1.f;
    scaler->m_referenceResolution = {REFERENCE_WIDTH, 2.f * f.halfHeight * PANEL_CANVAS_UNITS};
}

void PanelAreaRect::Apply() {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    const ShowcaseFrame f = ShowcaseFrame::For(ScreenOf(*this));
    // The panel's box is not centred on the origin: on a tall frame, −8.4 to 6.8 gives a height of
    // 1520 and a centre at −80.
    PlaceCentre(*rect, {0.5f, 0.5f}, (f.areaMax - f.areaMin) * PANEL_CANVAS_UNITS,
                (f.areaMax + f.areaMin) * 0.5f * PANEL_CANVAS_UNITS);
}
