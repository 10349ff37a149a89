#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestKit.h"

using namespace uitest;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

TEST(CanvasScaler, BlendsWidthAndHeightInLogSpaceOrExpandsOrShrinks) {
    using Mode = ScreenMatchMode;
    struct Case {
        glm::vec2 screen;
        Mode mode;
        float match;
        float expected;
    } cases[] = {
        {{540, 960}, Mode::MatchWidthOrHeight, 0.f, 0.5f},    // half the reference
        {{1080, 2400}, Mode::MatchWidthOrHeight, 0.f, 1.f},   // taller phone, width matched
        {{1080, 2400}, Mode::MatchWidthOrHeight, 1.f, 1.25f}, // taller phone, height matched
        {{2160, 960}, Mode::MatchWidthOrHeight, 0.5f, 1.f},   // twice as wide, half as tall
        {{1080, 2400}, Mode::Expand, 0.5f, 1.f},              // the reference fits across
        {{1280, 720}, Mode::Expand, 0.5f, 0.375f},            // landscape: the reference fits top to bottom
        {{540, 960}, Mode::Expand, 0.f, 0.5f},
        {{1280, 720}, Mode::Shrink, 0.5f, 1280.f / 1080.f},
    };
    for (const Case& c : cases) {
        CanvasScaler s;
        s.m_referenceResolution = {1080, 1920};
        s.m_screenMatchMode = c.mode;
        s.m_matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFactorFor(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(RectTransform, ResolvesAnchorsPivotAndOffsetsInCanvasAndScreenUnits) {
    UiWorld w(540, 960);  // scale 0.5: canvas is 1080 x 1920 units
    EXPECT_EQ(w.canvas->Size(), glm::vec2(1080, 1920));

    // Centre anchored, 200 x 100, moved up 50.
    RectTransform* centre = w.MakeRect("centre", nullptr, {0.5f, 0.5f}, {200, 100}, {0, 50});
    ExpectRect(centre->CanvasRect(), 440, 960, 200, 100);
    // A bottom-left pivot puts the rectangle's corner at the anchored point instead.
    centre->m_pivot = {0.f, 0.f};
    ExpectRect(centre->CanvasRect(), 540, 1010, 200, 100);
    centre->m_pivot = {0.5f, 0.5f};
    ExpectRect(centre->ScreenRect(), 220, 480, 100, 50);

    // Stretched with 20-unit margins, then a child in its top-right corner.
    RectTransform* panel = w.MakeRect("panel", nullptr, {0, 0}, {0, 0});
    panel->m_pivot = {0.5f, 0.5f};
    panel->Stretch();
    panel->SetOffsetMin({20, 20});
    panel->SetOffsetMax({-20, -20});
    ExpectRect(panel->CanvasRect(), 20, 20, 1040, 1880);
    RectTransform* corner = w.MakeRect("corner", &panel->Owner(), {1, 1}, {100, 60});
    ExpectRect(corner->CanvasRect(), 960, 1840, 100, 60);

    // Scale shrinks about the pivot and carries to children.
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1.f});
    ExpectRect(panel->CanvasRect(), 280, 490, 520, 940);
    ExpectRect(corner->CanvasRect(), 750, 1400, 50, 30);
}

TEST(RectTransform, OffsetsFollowTheSafeAreaExample) {
    UiWorld w;
    RectTransform* r = w.MakeRect("content", nullptr, {0, 0}, {0, 0});
    r->Stretch();
    r->SetOffsetMin({0, 40});
    r->SetOffsetMax({0, -66.67f});
    EXPECT_NEAR(r->OffsetMin().y, 40.f, 1e-4f);
    EXPECT_NEAR(r->OffsetMax().y, -66.67f, 1e-4f);
    ExpectRect(r->CanvasRect(), 0, 40, 1080, 1920 - 40 - 66.67f);
    // Changing one edge leaves the other where it was.
    r->SetOffsetMin({0, 0});
    EXPECT_NEAR(r->OffsetMax().y, -66.67f, 1e-4f);
}

TEST(VerticalLayoutGroup, StacksChildrenFromTheTopWithPaddingAndSpacing) {
    UiWorld w;
    RectTransform* box = w.MakeRect("box", nullptr, {0.5f, 0.5f}, {600, 1000});
    auto* layout = box->Owner().AddComponent<VerticalLayoutGroup>();
    layout->m_padding = {10, 30, 20, 0};  // left, right, top, bottom
    layout->m_spacing = 15;
    RectTransform* a = w.MakeRect("a", &box->Owner(), {0.5f, 0.5f}, {50, 100});
    RectTransform* hidden = w.MakeRect("hidden", &box->Owner(), {0.5f, 0.5f}, {50, 400});
    hidden->Owner().SetActive(false);
    RectTransform* b = w.MakeRect("b", &box->Owner(), {0.5f, 0.5f}, {50, 200});
    ApplyLayout(w.rt);
    // Box spans x 240..840, y 460..1460.
    ExpectRect(a->CanvasRect(), 250, 1460 - 20 - 100, 560, 100);
    ExpectRect(b->CanvasRect(), 250, 1460 - 20 - 100 - 15 - 200, 560, 200);
    EXPECT_FLOAT_EQ(layout->PreferredHeight(), 20 + 100 + 15 + 200);

    // Not controlling width: children keep theirs and are placed by the alignment.
    layout->m_controlChildWidth = false;
    layout->m_childAlignment = TextAnchor::MiddleRight;
    a->m_sizeDelta.x = 80;
    ApplyLayout(w.rt);
    float free = 1000 - layout->PreferredHeight();
    ExpectRect(a->CanvasRect(), 840 - 30 - 80, 1460 - 20 - free / 2 - 100, 80, 100);
}

TEST(DrawList, SinglePassRectanglesMatchTheResolvedOnes) {
    // The draw list and hit tests resolve rectangles top-down in one pass; RectTransform walks up
    // the parents. Both must agree through anchors, pivots, scales, objects without a rectangle
    // and a nested canvas with its own sort order.
    UiWorld w(720, 1600);
    RectTransform* panel = w.MakeRect("panel", nullptr, {0.2f, 0.7f}, {500, 300}, {30, -40});
    panel->SetAnchors({0.1f, 0.2f}, {0.8f, 0.9f});
    panel->m_pivot = {0.3f, 0.6f};
    panel->GetTransform().SetLocalScale({0.8f, 1.25f, 1.f});
    panel->Owner().AddComponent<Image>();
    RectTransform* inner = w.MakeRect("inner", &panel->Owner(), {1, 0}, {120, 80}, {-10, 15});
    inner->GetTransform().SetLocalScale({-1.f, 0.5f, 1.f});
    inner->Owner().AddComponent<Image>();
    SceneObject* plain = w.rt.CreateObject("plain", &inner->GetTransform());
    w.MakeImage("underPlain", plain, {0.5f, 0.5f}, {40, 40}, {5, 5});
    RectTransform* sub = w.MakeRect("sub", &panel->Owner(), {0.5f, 0.5f}, {200, 100}, {50, 0});
    auto* subCanvas = sub->Owner().AddComponent<Canvas>();
    subCanvas->m_overrideSorting = true;
    subCanvas->m_sortOrder = 3;
    sub->GetTransform().SetLocalScale({1.5f, 1.5f, 1.f});
    w.MakeImage("inSub", &sub->Owner(), {0, 1}, {60, 30}, {10, -10});

    int checked = 0;
    for (auto& list : CollectDrawList(w.rt))
        for (auto& cmd : list.commands) {
            Rect e = cmd.graphic->GetRectTransform()->ScreenRect();
            const Rect& r = cmd.screenRect;
            // Summed in a different order: equal to float rounding.
            EXPECT_NEAR(r.x, e.x, 0.01f);
            EXPECT_NEAR(r.y, e.y, 0.01f);
            EXPECT_NEAR(r.width, e.width, 0.01f);
            EXPECT_NEAR(r.height, e.height, 0.01f);
            ++checked;
        }
    EXPECT_EQ(checked, 4);
}
