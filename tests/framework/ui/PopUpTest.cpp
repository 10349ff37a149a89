/*
 * Opens popups through PopUpBase::ShowPopUp on the Shell runtime and follows each from the shown
 * event to its destruction, then checks separately how OrvaneCanvas insets a rectangle. The popup
 * tests share one fixture that writes the core and the UI events into a single list, so the order
 * between the two can be compared. Closing is traced in two parts: the callback and the events
 * come first, and the object goes at the end of a frame, which is why the tests step the runtime
 * before they expect a Ref to be empty.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/Orvane.h"
#include "framework/ui/OrvaneCanvas.h"
#include "tests/framework/ui/ShellTestKit.h"

using namespace shelltest;
using OVCore::CoreEvents;
using OVCore::UI::PopUpBase;
using OVCore::UI::PopUpInfo;
using OVCore::UI::UIEvents;

namespace {

// Both event families append to one vector, so a test can check how they interleave and not just
// that they fired. Shell's constructor has already built the runtime, hub and canvases by the time
// SetUp subscribes.
struct PopUps : ::testing::Test, Shell {
    std::vector<std::string> events;
    void SetUp() override {
        CoreEvents::PopUpShown.Add(this, [this](PopUpBase*) { events.push_back("shown"); });
        CoreEvents::PopUpClosed.Add(this, [this](PopUpBase*) { events.push_back("closed"); });
        UIEvents::PopUpShown.Add(this, [this](int n) { events.push_back("ui shown " + std::to_string(n)); });
        UIEvents::PopUpClosed.Add(this, [this](int n) { events.push_back("ui closed " + std::to_string(n)); });
    }
    // The events are reached through their classes and are not part of the fixture, while the
    // handlers capture `this`. A handler left behind would write into a destroyed fixture when the
    // next test opens a popup.
    void TearDown() override {
        CoreEvents::PopUpShown.Remove(this);
        CoreEvents::PopUpClosed.Remove(this);
        UIEvents::PopUpShown.Remove(this);
        UIEvents::PopUpClosed.Remove(this);
    }
};

}  // namespace

TEST_F(PopUps, WithoutAnOutroClosesAtOnce) {
    int closed = 0;
    // Held as a Ref because it turns false once the object is destroyed; a raw pointer would
    // dangle after the Step below.
    Ref<PopUpBase> p(PopUpBase::ShowPopUp<PopUpBase>("Prefabs/Popups/Plain", [&] { ++closed; }));
    ASSERT_TRUE(p);
    EXPECT_EQ(&p->GetTransform().Parent()->Owner(), &coreCanvas->Owner());
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 1);
    EXPECT_TRUE(PopUpBase::IsTherePopUpActive());
    p->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(p);  // destruction is requested, it happens at the end of the frame
    p->Close();      // a second press changes nothing
    runtime.Step();
    EXPECT_FALSE(p);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 0);
    // The UI event follows the core one and carries the number of popups after the change: 1 once
    // this one is open, 0 once it is closed. The second Close adds no further pair.
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "ui shown 1", "closed", "ui closed 0"}));
}

TEST_F(PopUps, WithAnOutroCallsBackAfterItPlayed) {
    int closed = 0;
    Ref<PopUpBase> p(PopUpBase::ShowPopUp<PopUpBase>("Prefabs/Popups/WithOutro", [&] { ++closed; }));
    ASSERT_TRUE(p);
    runtime.Step();
    p->OnClosedPopUpPressed();
    EXPECT_EQ(closed, 0);
    runtime.RunFrames(5);  // 0.083 s of a 0.2 s outro
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(p);
    EXPECT_TRUE(p->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Outro"));
    // Together with the five frames above this makes 20, about 0.33 s, so the 0.2 s outro has
    // ended and the popup is gone.
    runtime.RunFrames(15);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(p);
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 0);

    // An outro that cannot play (animator switched off) does not keep the popup open forever.
    Ref<PopUpBase> q(PopUpBase::ShowPopUp<PopUpBase>("Prefabs/Popups/WithOutro", [&] { ++closed; }));
    q->GetComponent<OVCore::UI::UIAnimator>()->StopAnimator();
    q->Close();
    // Checked before the Step: with no outro to wait for, the callback runs inside Close itself.
    EXPECT_EQ(closed, 2);
    runtime.Step();
    EXPECT_FALSE(q);

    // Nor does an "Outro" the list names and the animator's controller lacks.
    Ref<PopUpBase> r(PopUpBase::ShowPopUp<PopUpBase>("Prefabs/Popups/WithOutro", [&] { ++closed; }));
    auto introOnly = std::make_shared<AnimatorController>();
    introOnly->AddState("Intro", Clip(0.2f));
    r->GetComponent<Animator>()->SetController(introOnly);
    runtime.Step();
    r->Close();
    EXPECT_EQ(closed, 3);
    runtime.Step();
    EXPECT_FALSE(r);
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 0);
}

TEST_F(PopUps, BackKeyClosesOnlyALonePopUp) {
    for (Key key : {Key::Escape, Key::Back}) {
        Ref<PopUpBase> first(PopUpBase::ShowPopUp<PopUpBase>("Prefabs/Popups/Plain"));
        Ref<PopUpBase> second(PopUpBase::ShowPopUp<PopUpBase>("Prefabs/Popups/Plain"));
        EXPECT_GT(second->GetTransform().SiblingIndex(), first->GetTransform().SiblingIndex());
        // With two popups open the key must close neither. Once the second is closed the count is
        // 1, and the same key then closes the first.
        PressKey(key);
        EXPECT_TRUE(first && second);
        EXPECT_EQ(PopUpBase::NumPopUpsActive(), 2);
        second->Close();
        runtime.Step();
        PressKey(key);
        EXPECT_FALSE(first);
        EXPECT_EQ(PopUpBase::NumPopUpsActive(), 0);
    }
}

TEST_F(PopUps, OpeningFailsWithoutCanvasOrComponent) {
    LogCapture log;
    EXPECT_EQ(PopUpBase::ShowPopUp<PopUpInfo>("Prefabs/Popups/Plain"), nullptr);  // the template has no PopUpInfo
    EXPECT_EQ(PopUpBase::ShowPopUp<PopUpBase>("Prefabs/Popups/Nowhere"), nullptr);
    runtime.Step();
    // The Plain template names its object "Popup", so finding none shows that a request for a
    // component it lacks leaves no instance in the scene.
    EXPECT_EQ(runtime.Find("Popup"), nullptr);
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 0);
    coreInterface->m_canvas.Reset();
    EXPECT_EQ(PopUpBase::ShowPopUp<PopUpBase>("Prefabs/Popups/Plain"), nullptr);
    EXPECT_EQ(PopUpBase::NumPopUpsActive(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(PopUps, InfoPopUpShowsTheOverrideText) {
    int closed = 0;
    Orvane::ShowPopUpInfo([&] { ++closed; }, "Connect to the internet to continue");
    auto* info = runtime.FindObjectOfType<PopUpInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_bodyText->GetText(), "Connect to the internet to continue");
    info->Close();
    EXPECT_EQ(closed, 1);
    OVCore::ServiceHub::Core().ShowPopUpInfo();
    // The first info popup was closed but lives until the end of the frame. Without this Step the
    // search by type could return it instead of the second one.
    runtime.Step();
    info = runtime.FindObjectOfType<PopUpInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_bodyText->GetText(), "No connection");  // empty override keeps the template's text
}

TEST(OrvaneCanvas, KeepsTheEdgesInsideTheSafeArea) {
    // A 2400-pixel-high screen, a content rectangle 1600 units high (canvas scale 1.5). The
    // rectangle starts with side margins of 5 so that "left as it was" can be told apart.
    struct Case {
        const char* what;
        Rect safeArea;
        bool simulate, useTop, useBottom;
        // Moving an edge also sets that edge's side offset to 0, while an edge left alone keeps
        // its 5 or -5. For the notch case the bottom is 60 / 1.5 = 40, and the top is (2400 - 60 -
        // 2240) / 1.5 = 66.67, negative because offsetMax points inwards.
        glm::vec2 offsetMin, offsetMax;
    } cases[] = {
        {"notch and home bar", {0, 60, 1080, 2240}, false, true, true, {0, 40}, {0, -66.6667f}},
        {"no insets", {0, 0, 1080, 2400}, false, true, true, {5, 0}, {-5, 0}},
        {"top switched off", {0, 60, 1080, 2240}, false, false, true, {0, 40}, {-5, 0}},
        {"bottom switched off", {0, 60, 1080, 2240}, false, true, false, {5, 0}, {0, -66.6667f}},
        {"simulated insets", {0, 0, 1080, 2400}, true, true, true, {0, 1600 * 102.f / 2436.f}, {0, -1600 * 132.f / 2436.f}},
    };
    for (const Case& c : cases) {
        Runtime rt;
        rt.GetInput().SetScreenSize(1080, 2400);
        ui::Display::SetSafeArea(rt, c.safeArea);
        SceneObject* root = rt.CreateObject("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->m_uiScaleMode = ScaleMode::ConstantPixelSize;
        scaler->m_scaleFactor = 1.5f;
        SceneObject* content = rt.CreateObject("Content", &root->GetTransform());
        auto* rect = content->AddComponent<RectTransform>();
        rect->Stretch();
        rect->SetOffsetMin({5, 0});
        rect->SetOffsetMax({-5, 0});
        auto* fit = content->AddComponent<OVCore::UI::OrvaneCanvas>();
        fit->m_canvas = Ref<Canvas>(content->AddComponent<Canvas>());
        fit->m_simulateIphoneX = c.simulate;
        fit->m_useTopSafeArea = c.useTop;
        fit->m_useBottomSafeArea = c.useBottom;
        // All settings are in place before this one frame, so the fit has to happen within it.
        rt.Step();
        EXPECT_NEAR(rect->OffsetMin().x, c.offsetMin.x, 1e-3f) << c.what;
        EXPECT_NEAR(rect->OffsetMin().y, c.offsetMin.y, 1e-2f) << c.what;
        EXPECT_NEAR(rect->OffsetMax().x, c.offsetMax.x, 1e-3f) << c.what;
        EXPECT_NEAR(rect->OffsetMax().y, c.offsetMax.y, 1e-2f) << c.what;
        // The anchors stay stretched over the whole parent; the inset is carried by the offsets
        // alone.
        EXPECT_EQ(rect->m_anchorMin, glm::vec2(0, 0));
        EXPECT_EQ(rect->m_anchorMax, glm::vec2(1, 1));
    }
}
