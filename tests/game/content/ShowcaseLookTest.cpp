// The showcase as a developer sees it on first opening it: on tall and wide screens, every label
// readable on what it sits on, nothing drawn over the tabs or the line, nothing hidden under a panel's
// own widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/showcase/ShowcasePanels.h"
#include "content/ui/Kit.h"
#include "engine/camera/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/motion/OVEase.h"
#include "framework/gameplay/ranking/RankingCell.h"
#include "game/showcase/ControlsShowcase.h"
#include "game/showcase/ShowcaseBoard.h"
#include "support/ShowcasePanelRig.h"

namespace {

using engine::ui::Rect;
using content::SHOWCASE_PANEL_BOTTOM;
using content::SHOWCASE_PANEL_LEFT;
using content::SHOWCASE_PANEL_RIGHT;
using content::SHOWCASE_PANEL_TOP;

// Tall, wide and full-HD tall screens, in pixels. TALL and FULL_HD share one shape, since 540/960
// and 1080/1920 are both 0.5625, so they differ in scale alone, while WIDE changes the layout.
constexpr glm::ivec2 TALL{540, 960}, WIDE{1280, 720}, FULL_HD{1080, 1920};

std::string SizeName(glm::ivec2 s) { return std::to_string(s.x) + "x" + std::to_string(s.y); }

// The comparisons are strict, so rectangles that only share an edge do not overlap: a tab ending
// at x 108 and the next starting at 108 pass.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// How far a point is from a rectangle (0 inside it).
float Distance(const Rect& r, glm::vec2 p) {
    // At most one of the two differences is positive on each axis, and the 0 covers a point
    // between the edges. For a 10 by 10 rectangle at the origin and the point (13, 14), dx is 3
    // and dy is 4, so the distance is 5.
    const float dx = std::max({r.x - p.x, 0.f, p.x - (r.x + r.width)});
    const float dy = std::max({r.y - p.y, 0.f, p.y - (r.y + r.height)});
    return std::hypot(dx, dy);
}

// Screen rectangles have their origin at the lower left with y growing upwards, so y is the bottom
// edge and y + height the top. The object must carry a RectTransform, as the result is
// dereferenced unchecked.
Rect ScreenRect(const engine::SceneObject& o) { return o.GetComponent<engine::ui::RectTransform>()->ScreenRect(); }

// WCAG contrast of two opaque colours: 1 (same) to 21 (black on white).
float Contrast(glm::vec4 a, glm::vec4 b) {
    // Channels are made linear before they are weighted, because contrast is defined on light and
    // not on stored values: a stored 0.5 gives about 0.21, so white on that grey comes to 1.05 /
    // 0.26, about 4. Alpha is not read, so callers must pass colours that are effectively opaque.
    auto luminance = [](glm::vec4 c) {
        auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

glm::vec2 Screen(engine::Runtime& rt) {
    return {static_cast<float>(rt.GetInput().ScreenWidth()), static_cast<float>(rt.GetInput().ScreenHeight())};
}

// Needs a main camera, so call it only once the scene is open. Depth is dropped; what remains is
// in the same pixels as ScreenRect, so the two can be compared directly.
glm::vec2 WorldToScreen(engine::Runtime& rt, glm::vec3 world) {
    return glm::vec2(engine::Camera::Main()->WorldToScreenPoint(world, Screen(rt)));
}

// Owns the opened panel, and with it the runtime that each pointer taken from Rt() or Board()
// depends on, so it has to outlive them in a test.
struct Showcase {
    testsupport::OpenedPanel opened;
    Showcase(const std::string& panel, glm::ivec2 screen) : opened(testsupport::OpenShowcasePanel(panel, {}, screen)) {}
    engine::Runtime& Rt() { return *opened.rt; }
    ShowcaseBoard& Board() { return *Rt().FindObjectOfType<ShowcaseBoard>(); }
    // The rectangles are copies taken at the time of the call. A test that steps the runtime has
    // to ask again to see where the tabs stand afterwards.
    std::vector<Rect> TabRects() {
        std::vector<Rect> out;
        for (auto& tab : Board().m_tabs) out.push_back(ScreenRect(tab->Owner()));
        return out;
    }
    // This is the label's whole box, which can be larger than its words. Tests for covering use
    // the runs from Layout() instead, so empty space in the box does not count.
    Rect LineRect() { return ScreenRect(Board().m_label->Owner()); }
};

TEST(ShowcaseLook, TheLineKeepsOneReadableSizeOnEveryPanelAndStaysInItsBox) {
    for (glm::ivec2 size : {TALL, WIDE, FULL_HD}) {
        SCOPED_TRACE(SizeName(size));
        Showcase s("Ease", size);
        const int panels = static_cast<int>(s.Board().m_pages.size());
        // Reset for each screen size: the text must match between panels on one screen, not
        // between screens.
        float first = 0.f;
        for (int i = 0; i < panels; ++i) {
            s.Board().Open(i);
            s.Rt().RunFrames(2);
            engine::ui::Text& line = *s.Board().m_label;
            SCOPED_TRACE(line.GetText());
            // A run's position is its top left corner. One at y 900 with line height 20 covers 880
            // to 900, which is why the lower bound below subtracts the line height.
            const auto runs = line.Layout();
            // Has to stop the test here, since front() on an empty list is undefined.
            ASSERT_FALSE(runs.empty());
            if (i == 0) first = runs.front().pixelSize;
            EXPECT_FLOAT_EQ(runs.front().pixelSize, first) << "one size on every panel";
            const Rect box = s.LineRect();
            for (const auto& run : runs) {
                // Half a pixel of slack on each side absorbs rounding in the layout.
                EXPECT_GE(run.position.x, box.x - 0.5f);
                EXPECT_LE(run.position.x + run.width, box.x + box.width + 0.5f);
                EXPECT_LE(run.position.y, box.y + box.height + 0.5f);
                EXPECT_GE(run.position.y - run.lineHeight, box.y - 0.5f);
            }
        }
        // Equal sizes alone would also pass if the line were tiny on every panel, so the shared
        // size gets a floor too.
        EXPECT_GE(first, 14.f) << "pixels";
    }
}

TEST(ShowcaseLook, OnAWideScreenTheTabsAndTheLineStandBesideAPanelThatFillsTheHeight) {
    Showcase s("Ease", WIDE);
    engine::Runtime& rt = s.Rt();
    const glm::vec2 screen = Screen(rt);
    // The panel's left and right world edges are projected to pixels, and the strip is given the
    // full screen height. A tab on the screen therefore has to clear it sideways; standing above
    // or below the panel is not enough.
    const Rect column{WorldToScreen(rt, {SHOWCASE_PANEL_LEFT, 0.f, 0.f}).x, 0.f,
                      WorldToScreen(rt, {SHOWCASE_PANEL_RIGHT, 0.f, 0.f}).x - WorldToScreen(rt, {SHOWCASE_PANEL_LEFT, 0.f, 0.f}).x,
                      screen.y};
    const std::vector<Rect> tabs = s.TabRects();
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(s.Board().m_pages[i].name);
        EXPECT_GE(tabs[i].x, 0.f);
        EXPECT_GE(tabs[i].y, 0.f);
        EXPECT_LE(tabs[i].x + tabs[i].width, screen.x);
        EXPECT_LE(tabs[i].y + tabs[i].height, screen.y);
        EXPECT_FALSE(Overlap(tabs[i], column)) << "a tab covers the panel";
        // Starting at i + 1 compares each pair once and keeps a tab from being tested against
        // itself.
        for (size_t j = i + 1; j < tabs.size(); ++j) EXPECT_FALSE(Overlap(tabs[i], tabs[j]));
    }
    for (const auto& run : s.Board().m_label->Layout())
        EXPECT_FALSE(Overlap({run.position.x, run.position.y - run.lineHeight, run.width, run.lineHeight}, column)) << run.text;
    // Top minus bottom is positive because screen y grows upwards. At 720 pixels high, the panel
    // has to span at least 612.
    const float boxHeight = WorldToScreen(rt, {0.f, SHOWCASE_PANEL_TOP, 0.f}).y - WorldToScreen(rt, {0.f, SHOWCASE_PANEL_BOTTOM, 0.f}).y;
    EXPECT_GE(boxHeight, 0.85f * screen.y);

    // The tabs still open their panels where they now stand.
    const glm::vec2 tap = tabs[3].Center();
    // Press and release each get a frame of their own, so the input is seen going down and then
    // up.
    rt.GetInput().PointerDown(0, tap);
    rt.Step();
    rt.GetInput().PointerUp(0, tap);
    rt.Step();
    EXPECT_EQ(s.Board().Current(), 3);
}

// The targets orbit in and out of view; while one is away its indicator keeps to the screen's edge.
// Neither a target in view nor an indicator may be under the tabs or the line.
TEST(ShowcaseLook, TargetsAndTheirEdgeIndicatorsStayClearOfTheTabsAndTheLine) {
    for (glm::ivec2 size : {TALL, WIDE}) {
        SCOPED_TRACE(SizeName(size));
        Showcase s("Controls", size);
        engine::Runtime& rt = s.Rt();
        engine::SceneObject* indicators = rt.Find("Indicators");
        ASSERT_NE(indicators, nullptr);
        std::vector<engine::SceneObject*> targets;
        for (auto* orbiter : rt.FindObjectsOfType<OrbitingTarget>()) targets.push_back(&orbiter->Owner());
        ASSERT_EQ(targets.size(), 3u);
        int shown = 0;
        for (int frame = 0; frame < 900; ++frame) {
            rt.Step();
            // Gathered anew each frame, so targets are measured against the tabs and text as they
            // stand in that frame.
            std::vector<Rect> covers = s.TabRects();
            for (const auto& run : s.Board().m_label->Layout())
                covers.push_back({run.position.x, run.position.y - run.lineHeight, run.width, run.lineHeight});
            for (engine::SceneObject* target : targets) {
                const float r = target->GetTransform().LocalScale().x * content::kit::CIRCLE_UNITS * 0.5f;
                // Subtracting two projected points cancels the camera's offset and leaves a
                // length: if the origin lands at x 270 and the point r away at 300, the radius is
                // 30 pixels.
                const float radius = WorldToScreen(rt, {r, 0.f, 0.f}).x - WorldToScreen(rt, {0.f, 0.f, 0.f}).x;
                const glm::vec2 p = WorldToScreen(rt, target->GetTransform().Position());
                // A disc is clear when its centre is at least a radius from the rectangle. A
                // centre inside gives distance 0 and fails.
                for (const Rect& c : covers) ASSERT_GE(Distance(c, p), radius) << "a target under the tabs or the line, frame " << frame;
            }
            for (engine::Transform* child : indicators->GetTransform().Children()) {
                if (!child->Owner().ActiveInHierarchy()) continue;
                // Counts one per visible indicator per frame, not distinct indicators.
                ++shown;
                const Rect r = ScreenRect(child->Owner());
                for (const Rect& tab : s.TabRects()) ASSERT_FALSE(Overlap(r, tab)) << "frame " << frame;
                for (const auto& run : s.Board().m_label->Layout())
                    ASSERT_FALSE(Overlap(r, {run.position.x, run.position.y - run.lineHeight, run.width, run.lineHeight}))
                        << "frame " << frame;
            }
        }
        // Without a visible indicator the overlap checks above would pass with nothing tested.
        // Only the tall screen is required to show one; on the wide screen the targets may stay in
        // view.
        if (size == TALL) {
            EXPECT_GT(shown, 0) << "no target ever left the screen";
        }
    }
}

TEST(ShowcaseLook, TheJoystickThumbFollowsTheFingerWhileTheKnobMarksTheOrigin) {
    Showcase s("Controls", TALL);
    engine::Runtime& rt = s.Rt();
    EXPECT_EQ(rt.Find("Joystick Knob"), nullptr) << "hidden until a drag starts";
    const glm::vec2 start{100.f, 400.f};  // on the joystick's half
    rt.GetInput().PointerDown(0, start);
    rt.RunFrames(2);
    // Looked up only after the press, as the same search finds nothing before it. The pointers are
    // then kept for the whole drag and used once more after release.
    engine::SceneObject* knob = rt.Find("Joystick Knob");
    engine::SceneObject* thumb = rt.Find("Knob Thumb");
    ASSERT_TRUE(knob && thumb);
    // The steps form one drag, so their order matters. The follow distance is 0.3 of the 540 pixel
    // width, 162. The second finger position is about 112 from the start, so the origin stays; the
    // third is 350 away, so the origin is pulled to 450 - 162 = 288.
    struct Step {
        glm::vec2 finger;
        glm::vec2 origin;  // where the joystick has its origin then
    } steps[] = {
        {{150.f, 400.f}, start},                                           // inside the follow distance
        {{150.f, 300.f}, start},                                           // still inside, below
        {{450.f, 400.f}, {450.f - 0.3f * 540.f, 400.f}},                   // beyond: the origin is dragged along
    };
    for (const Step& step : steps) {
        rt.GetInput().PointerMove(0, step.finger);
        rt.RunFrames(2);
        SCOPED_TRACE(std::to_string(step.finger.x) + "," + std::to_string(step.finger.y));
        const glm::vec2 k = ScreenRect(*knob).Center(), t = ScreenRect(*thumb).Center();
        EXPECT_NEAR(k.x, step.origin.x, 1.f);
        EXPECT_NEAR(k.y, step.origin.y, 1.f);
        EXPECT_NEAR(t.x, step.finger.x, 1.f);
        EXPECT_NEAR(t.y, step.finger.y, 1.f);
    }
    rt.GetInput().PointerUp(0, steps[2].finger);
    rt.RunFrames(2);
    EXPECT_FALSE(thumb->ActiveInHierarchy());
}

TEST(ShowcaseLook, NoRacerPassesUnderTheRankingBoardAndEveryMedalNumberReads) {
    Showcase s("Race", TALL);
    engine::Runtime& rt = s.Rt();
    std::vector<engine::SceneObject*> racers;
    racers.push_back(rt.Find("Player"));
    // Ghosts share one name, so they are collected through their sprites rather than by a single
    // Find; with the player there must be four racers, one for each ranking cell.
    for (auto* sprite : rt.FindObjectsOfType<engine::SpriteRenderer>())
        if (sprite->Owner().Name() == "Ghost") racers.push_back(&sprite->Owner());
    ASSERT_EQ(racers.size(), 4u);
    const auto cells = rt.FindObjectsOfType<OVGameplay::RankingCell>();
    ASSERT_EQ(cells.size(), 4u);
    for (int frame = 0; frame < 900; ++frame) {
        rt.Step();
        for (engine::SceneObject* racer : racers) {
            // A racer is a disc of the circle sprite, kit::CIRCLE_UNITS across at scale 1.
            const float r = racer->GetTransform().LocalScale().x * content::kit::CIRCLE_UNITS * 0.5f;
            const float radius = WorldToScreen(rt, {r, 0.f, 0.f}).x - WorldToScreen(rt, {0.f, 0.f, 0.f}).x;
            const glm::vec2 p = WorldToScreen(rt, racer->GetTransform().Position());
            // Each row's rectangle is read again every frame, so a row that moves is tested where
            // it is now.
            for (auto* cell : cells)
                ASSERT_GE(Distance(ScreenRect(cell->Owner()), p), radius)
                    << "frame " << frame << " " << racer->Name() << " at " << p.x << "," << p.y << " row " << ScreenRect(cell->Owner()).x
                    << "," << ScreenRect(cell->Owner()).y;
        }
    }
    for (auto* cell : cells) {
        SCOPED_TRACE(cell->m_positionText->GetText());
        // 3 to 1 is the WCAG minimum for large text. The colours are read after the whole run, as
        // the rows stand at its end.
        EXPECT_GE(Contrast(cell->m_icon->m_color, cell->m_positionText->m_color), 3.f);
    }
}

// Labels drawn straight on a grey button face, on the panels that have such buttons (an upgrade the
// bank cannot pay for yet included). On a colourless face only lightness tells the label from it.
TEST(ShowcaseLook, ButtonLabelsReadOnTheirFaces) {
    for (const char* panel : {"Economy", "Rewards"}) {
        SCOPED_TRACE(panel);
        Showcase s(panel, TALL);
        s.Rt().RunFrames(5);
        int checked = 0;
        for (auto* button : s.Rt().FindObjectsOfType<engine::ui::Button>()) {
            // The button's target graphic counts as its face; failing that, the Image on the
            // button itself.
            engine::ui::Graphic* face = button->m_targetGraphic.Get();
            if (!face) face = button->GetComponent<engine::ui::Image>();
            // Contrast ignores alpha, so a mostly see-through face would give a figure unrelated
            // to what is seen behind the label.
            if (!face || face->m_color.a < 0.5f) continue;
            const glm::vec4 c = face->m_color;
            // The spread between the strongest and weakest channel measures colour: (0.55, 0.55,
            // 0.6) spreads 0.05 and is tested as grey, while (0.9, 0.6, 0.2) spreads 0.7 and is
            // skipped.
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.1f) continue;
            for (engine::Transform* child : button->GetTransform().Children())
                if (auto* label = child->Owner().GetComponent<engine::ui::Text>(); label && !label->GetText().empty()) {
                    SCOPED_TRACE(button->Owner().Name() + ": " + label->GetText());
                    EXPECT_GE(Contrast(label->m_color, face->m_color), 3.f);
                    ++checked;
                }
        }
        // Guards against a pass in which the filters above skipped everything.
        EXPECT_GE(checked, 2);
    }
}

TEST(ShowcaseLook, RewardsHeadingsKeepClearOfButtonsAndTheGameOverLineStaysOnItsCard) {
    Showcase s("Rewards", TALL);
    engine::Runtime& rt = s.Rt();
    std::vector<Rect> buttons;
    for (auto* button : rt.FindObjectsOfType<engine::ui::Button>())
        if (button->Owner().Name().find("Button") != std::string::npos) buttons.push_back(ScreenRect(button->Owner()));
    ASSERT_GT(buttons.size(), 5u);
    // The units belong to a 1920 high layout, so on the 960 pixel screen the 10 units become 5
    // pixels.
    const float shadow = 10.f * 960.f / 1920.f;  // a button's shadow hangs 10 units under its face
    int headings = 0;
    for (auto* text : rt.FindObjectsOfType<engine::ui::Text>()) {
        // Searching backwards from position 0 can match only at the start, so this keeps names
        // that begin with the prefix.
        if (text->Owner().Name().rfind("Heading ", 0) != 0) continue;
        ++headings;
        const Rect h = ScreenRect(text->Owner());
        // The button is extended downwards only: y drops by 7 and the height grows by 7, so a
        // button from 100 to 140 is tested as 93 to 140, covering its shadow and 2 pixels of gap.
        for (const Rect& b : buttons)
            EXPECT_FALSE(Overlap(h, {b.x, b.y - shadow - 2.f, b.width, b.height + shadow + 2.f})) << text->GetText();
    }
    EXPECT_EQ(headings, 4);
    engine::SceneObject* line = rt.Find("TryAgain");
    ASSERT_NE(line, nullptr);
    // The card is taken to be the line's direct parent, so putting an object between them changes
    // what is measured. Only the vertical fit is checked.
    const Rect card = ScreenRect(line->GetTransform().Parent()->Owner());
    const Rect r = ScreenRect(*line);
    EXPECT_GE(r.y, card.y + 2.f);
    EXPECT_LE(r.y + r.height, card.y + card.height - 2.f);
}

// Every curve's graph, overshoot and undershoot included, stays below the label over its cell.
TEST(ShowcaseLook, EaseGraphsStayBelowTheirLabels) {
    Showcase s("Ease", TALL);
    engine::Runtime& rt = s.Rt();
    int checked = 0;
    for (auto* label : rt.FindObjectsOfType<engine::ui::Text>()) {
        const std::string name = label->GetText();
        // A label and its cell are paired by the label's text equalling the cell's name. Objects
        // with a Text of their own are passed over so that a label cannot be taken for a cell;
        // texts with no cell, such as the tabs' or the line's, are skipped.
        engine::Transform* cell = nullptr;
        for (engine::Transform* child : s.Board().PageRoot()->Children())
            if (child->Owner().Name() == name && !child->Owner().GetComponent<engine::ui::Text>()) cell = child;
        if (!cell) continue;
        // The line with the most points in the cell is taken as the curve, so a shorter line
        // beside it is ignored. On a tie the first one found stays.
        const engine::LineRenderer* graph = nullptr;
        for (auto* line : cell->Owner().GetComponentsInChildren<engine::LineRenderer>())
            if (!graph || line->m_positions.size() > graph->m_positions.size()) graph = line;
        ASSERT_NE(graph, nullptr) << name;
        float top = -1e9f;
        // Points may be stored in world space or relative to the line's own transform; local ones
        // are converted first, or the projected height would be wrong.
        for (const glm::vec3& p : graph->m_positions)
            top = std::max(top, WorldToScreen(rt, graph->m_useWorldSpace ? p : graph->GetTransform().TransformPoint(p)).y);
        // The label's y is its bottom edge, so the highest point of the curve has to lie strictly
        // under it.
        EXPECT_LT(top, ScreenRect(label->Owner()).y) << name;
        ++checked;
    }
    // Ties the count to the number of ease types, so a curve whose label or cell no longer matches
    // by name fails here instead of being skipped unnoticed.
    EXPECT_EQ(checked, OVGameplay::OVEase::TYPE_COUNT);
}

}  // namespace
