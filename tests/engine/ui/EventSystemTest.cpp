#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestKit.h"

using namespace uitest;

namespace {
const glm::vec2 CENTRE{540, 960};
}

TEST(EventSystem, ClickGoesToTheTopmostTargetBySiblingAndCanvasOrder) {
    UiWorld w;
    int under = 0, over = 0, other = 0;
    w.MakeButton("under", nullptr, {0.5f, 0.5f}, {300, 300}, &under);
    Button* top = w.MakeButton("over", nullptr, {0.5f, 0.5f}, {200, 200}, &over);
    w.Tap(CENTRE);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    w.Tap(CENTRE + glm::vec2(120, 0));  // outside the top button, inside the lower one
    EXPECT_EQ(under, 1);

    // A canvas with a higher sort order wins even though it was made later... or earlier.
    SceneObject* popupCanvas = w.MakeCanvas("popup", 10);
    w.MakeButton("popupButton", popupCanvas, {0.5f, 0.5f}, {100, 100}, &other);
    w.canvas->m_sortOrder = 20;
    w.Tap(CENTRE);
    EXPECT_EQ(over, 2);
    w.canvas->m_sortOrder = 0;
    w.Tap(CENTRE);
    EXPECT_EQ(other, 1);

    // A group that does not block raycasts lets the pointer through to what is below it.
    popupCanvas->AddComponent<CanvasGroup>()->m_blocksRaycasts = false;
    w.Tap(CENTRE);
    EXPECT_EQ(over, 3);
    // Moving the lower button last among its siblings puts it on top.
    top->GetTransform().SetAsFirstSibling();
    w.Tap(CENTRE);
    EXPECT_EQ(under, 2);
}

TEST(EventSystem, ClickNeedsTheReleaseOverTheSameControl) {
    UiWorld w;
    int a = 0, b = 0;
    w.MakeButton("a", nullptr, {0.5f, 0.5f}, {200, 200}, &a);
    w.MakeButton("b", nullptr, {0.5f, 0.5f}, {200, 200}, &b, {0, 400});
    // Pressed on a, dragged off to b.
    w.rt.GetInput().PointerDown(0, CENTRE);
    w.rt.Step();
    w.rt.GetInput().PointerMove(0, CENTRE + glm::vec2(0, 400));
    w.rt.Step();
    w.rt.GetInput().PointerUp(0, CENTRE + glm::vec2(0, 400));
    w.rt.Step();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Pressed, dragged off and back: still a click.
    w.rt.GetInput().PointerDown(0, CENTRE);
    w.rt.Step();
    w.rt.GetInput().PointerMove(0, CENTRE + glm::vec2(0, 400));
    w.rt.Step();
    w.rt.GetInput().PointerMove(0, CENTRE);
    w.rt.GetInput().PointerUp(0, CENTRE);
    w.rt.Step();
    w.rt.Step();
    EXPECT_EQ(a, 1);
}

TEST(Button, NotInteractableSwallowsPressesAndShowsDisabled) {
    UiWorld w;
    int under = 0, clicks = 0;
    w.MakeButton("under", nullptr, {0.5f, 0.5f}, {300, 300}, &under);
    Button* b = w.MakeButton("b", nullptr, {0.5f, 0.5f}, {200, 200}, &clicks);
    b->SetInteractable(false);
    w.Tap(CENTRE);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(under, 0);  // the disabled button still covers what is below it
    EXPECT_EQ(b->CurrentState(), SelectionState::Disabled);
    b->SetInteractable(true);
    auto* group = b->Owner().AddComponent<CanvasGroup>();
    group->m_interactable = false;
    w.Tap(CENTRE);
    EXPECT_EQ(clicks, 0);
    group->m_interactable = true;
    w.Tap(CENTRE);
    EXPECT_EQ(clicks, 1);
}

TEST(Button, PressTintsTheTargetGraphicAndSelects) {
    UiWorld w;
    Button* b = w.MakeButton("b", nullptr, {0.5f, 0.5f}, {200, 200}, nullptr);
    b->m_colors.fadeDuration = 0.f;
    Graphic* g = b->m_targetGraphic.Get();
    ASSERT_NE(g, nullptr);
    EventSystem* es = EventSystem::Get(w.rt);
    ASSERT_NE(es, nullptr);
    w.rt.GetInput().PointerDown(0, CENTRE);
    w.rt.Step();
    w.rt.Step();
    EXPECT_EQ(b->CurrentState(), SelectionState::Pressed);
    EXPECT_EQ(g->m_tint, b->m_colors.pressedColor);
    EXPECT_EQ(es->CurrentSelected(), &b->Owner());
    EXPECT_TRUE(es->IsPointerOverUi(w.rt));
    w.rt.GetInput().PointerUp(0, CENTRE);
    w.rt.Step();
    w.rt.Step();
    EXPECT_EQ(b->CurrentState(), SelectionState::Selected);
    // Tapping empty space clears the selection.
    w.Tap({10, 10});
    EXPECT_EQ(es->CurrentSelected(), nullptr);
    EXPECT_EQ(g->m_tint, b->m_colors.normalColor);
}

TEST(Button, MemberListenersFollowClones) {
    struct Counter : Component {
        int count = 0;
        void Hit() { ++count; }
    };
    UiWorld w;
    Button* b = w.MakeButton("b", nullptr, {0.5f, 0.5f}, {200, 200}, nullptr);
    auto* counter = b->Owner().AddComponent<Counter>();
    b->OnClick().Add(counter, &Counter::Hit);
    SceneObject* copy = w.rt.Clone(b->Owner(), &w.canvasObject->GetTransform());
    copy->GetComponent<Button>()->Press();
    EXPECT_EQ(copy->GetComponent<Counter>()->count, 1);
    EXPECT_EQ(counter->count, 0);
    w.rt.DestroyImmediate(copy);
    b->Press();
    EXPECT_EQ(counter->count, 1);
}

TEST(Button, PressedAndDraggedOffLooksReleasedUntilDraggedBack) {
    UiWorld w;
    Button* b = w.MakeButton("b", nullptr, {0.5f, 0.5f}, {200, 200}, nullptr);
    w.MakeButton("cover", nullptr, {0.5f, 0.5f}, {200, 200}, nullptr, {0, 400});
    w.rt.GetInput().PointerDown(0, CENTRE);
    w.rt.Step();
    ASSERT_EQ(b->CurrentState(), SelectionState::Pressed);
    // Off the button onto another one, then back: the press shows only while over it.
    for (auto [offset, shown] : {std::pair{glm::vec2(0, 400), false}, {glm::vec2(0, 0), true}, {glm::vec2(400, 0), false}}) {
        w.rt.GetInput().PointerMove(0, CENTRE + offset);
        w.rt.Step();
        EXPECT_EQ(b->CurrentState() == SelectionState::Pressed, shown) << offset.x << "," << offset.y;
    }
}
