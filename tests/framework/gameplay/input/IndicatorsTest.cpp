/*
 * Tests how off-screen targets get edge indicators, how a label follows a world position on its
 * canvas, and how a camera viewport is boxed to a fixed aspect. Each indicator test builds a small
 * scene, registers targets through static calls, steps the runtime, then reads back the
 * indicators' local positions, active flags and callback counts. Nothing is placed or reported
 * until a step runs, so settings and targets come before it. The indicators' hidden state is
 * static and shared between tests, so the fixture resets it at both ends. The last two tests build
 * their own runtimes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/input/CameraAutoFit.h"
#include "framework/gameplay/input/OnScreenIndicators.h"
#include "framework/gameplay/input/UIFollowWorldSpaceObject.h"

using OVGameplay::OnScreenIndicators;

namespace {

// A 1080 × 1920 screen, a perspective camera at the origin looking along +z, and the indicators
// under a screen-sized canvas (edge buffer 50: indicators stay within x ±490, y ±910).
class IndicatorsTest : public ::testing::Test {
protected:
    // Owns the scene objects; the raw pointers below are valid only while the runtime keeps their
    // objects.
    engine::Runtime rt;
    engine::Camera* camera = nullptr;
    OnScreenIndicators* indicators = nullptr;
    int entered = 0, exited = 0;

    void SetUp() override {
        OnScreenIndicators::Show();
        rt.GetInput().SetScreenSize(1080, 1920);
        camera = rt.CreateObject("Camera")->AddComponent<engine::Camera>();
        engine::SceneObject* canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        engine::SceneObject* model = rt.CreateObject("Arrow");
        // Inactive, so an indicator found active in a test can't owe that to its model.
        model->SetActive(false);
        // Parented to the canvas, so an indicator's local position reads in canvas units from the
        // screen centre.
        indicators = rt.CreateObject("Indicators", &canvas->GetTransform())->AddComponent<OnScreenIndicators>();
        indicators->m_indicatorModel = model;
    }
    void TearDown() override { OnScreenIndicators::Show(); }

    // Registers with whichever instance is current. The counters are shared by every target of a
    // test, so `entered` and `exited` are totals.
    engine::SceneObject* Target(glm::vec3 at) {
        engine::SceneObject* t = rt.CreateObject("Target");
        t->GetTransform().SetPosition(at);
        OnScreenIndicators::AddTarget(t, [this] { ++entered; }, [this] { ++exited; });
        return t;
    }
    // Indices follow the order in which targets were added; `at` throws if there is no such entry.
    engine::SceneObject* IndicatorOf(size_t i) { return indicators->m_targetData.at(i).indicator.Get(); }
    glm::vec2 Placed(size_t i) {
        const glm::vec3 p = IndicatorOf(i)->GetTransform().LocalPosition();
        return {p.x, p.y};
    }
};

TEST_F(IndicatorsTest, OffScreenTargetsSitOnTheEdgeInsideTheBuffer) {
    struct Case {
        glm::vec3 target;
        glm::vec2 placed;
    };
    // At depth 10 the view is about 3.25 wide and 5.77 high either side of centre, so an offset of
    // 100 is far outside. The corner case shows that x and y are clamped separately: sliding along
    // the line to the centre would stop at (-490, 490).
    const Case cases[] = {
        {{100.f, 0.f, 10.f}, {490.f, 0.f}},        // far right
        {{-100.f, 100.f, 10.f}, {-490.f, 910.f}},  // far up-left: the corner
        {{0.f, -100.f, 10.f}, {0.f, -910.f}},      // far below
        {{5.f, 0.f, -10.f}, {490.f, 0.f}},         // behind and to the right: still on the right
        {{0.f, 0.f, -10.f}, {0.f, -910.f}},        // straight behind: the bottom edge
    };
    // The corner is about 1033 units from the centre, while the default speed covers about 11 in
    // one step.
    indicators->m_moveSpeedScaled = 1e6f;  // placement only, no glide
    for (const Case& c : cases) Target(c.target);
    rt.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(IndicatorOf(i)->ActiveSelf()) << i;
        EXPECT_NEAR(Placed(i).x, cases[i].placed.x, 1e-2f) << i;
        EXPECT_NEAR(Placed(i).y, cases[i].placed.y, 1e-2f) << i;
    }
    EXPECT_EQ(entered, 0);
}

TEST_F(IndicatorsTest, ATargetBehindTheCameraIsNotOnScreen) {
    // Its mirrored projection lands inside the screen.
    const glm::vec3 behind = camera->WorldToViewportPoint({0.5f, 0.2f, -10.f}, 1080.f / 1920.f);
    // Precondition: dividing by the negative depth gives roughly (0.42, 0.48), inside 0..1.
    // Without this, the test would not show that depth is checked as well as the viewport
    // position.
    ASSERT_TRUE(behind.x >= 0.f && behind.x <= 1.f && behind.y >= 0.f && behind.y <= 1.f);
    indicators->m_moveSpeedScaled = 1e6f;
    Target({0.5f, 0.2f, -10.f});
    rt.RunFrames(2);
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(IndicatorOf(0)->ActiveSelf());
    // Pushed out to an edge, on the side the target lies on.
    const glm::vec2 at = Placed(0);
    EXPECT_TRUE(std::abs(std::abs(at.x) - 490.f) < 1e-2f || std::abs(std::abs(at.y) - 910.f) < 1e-2f) << at.x << " " << at.y;
    // The mirrored point lies left of and below the centre, so positive values show the flip was
    // undone.
    EXPECT_GT(at.x, 0.f);
    EXPECT_GT(at.y, 0.f);
}

TEST_F(IndicatorsTest, EnterAndExitFireOnceEachAndExitOnlyAfterEnter) {
    engine::SceneObject* wanderer = Target({100.f, 0.f, 10.f});
    Target({0.f, 100.f, 10.f});  // never comes on screen
    rt.Step();
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(exited, 0);
    // Two complete visits, on and off twice, yet each callback is expected once: a second visit
    // reports nothing.
    for (glm::vec3 at : {glm::vec3(0.f, 0.f, 10.f), glm::vec3(100.f, 0.f, 10.f), glm::vec3(0.f, 0.f, 10.f), glm::vec3(100.f, 0.f, 10.f)}) {
        wanderer->GetTransform().SetPosition(at);
        rt.Step();
    }
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
}

TEST_F(IndicatorsTest, OnScreenTargetsHideTheirIndicatorUnlessForcedOrCleared) {
    struct Case {
        bool force, clear;
        // `shownOffAfterVisit` is the state once the target has been on screen and left again, not
        // that of a target that was never seen.
        bool shownOn, shownOffAfterVisit;
    };
    const Case cases[] = {
        {false, false, false, true},
        {true, false, true, true},
        {false, true, true, false},
    };
    for (const Case& c : cases) {
        indicators->m_forceShowOnScreen = c.force;
        indicators->m_clearOnScreenExit = c.clear;
        engine::SceneObject* t = Target({0.f, 0.f, 10.f});
        // Read after the add, so it is the new target's index. Each case removes its target at the
        // end, which keeps this at 0.
        const size_t i = indicators->m_targets.size() - 1;
        rt.Step();
        EXPECT_EQ(IndicatorOf(i)->ActiveSelf(), c.shownOn) << c.force << c.clear;
        t->GetTransform().SetPosition({100.f, 0.f, 10.f});
        rt.Step();
        EXPECT_EQ(IndicatorOf(i)->ActiveSelf(), c.shownOffAfterVisit) << c.force << c.clear;
        OnScreenIndicators::RemoveTarget(t);
    }
}

TEST_F(IndicatorsTest, HiddenIndicatorsShowNothingAndReportNothing) {
    Target({100.f, 0.f, 10.f});
    rt.Step();
    ASSERT_TRUE(IndicatorOf(0)->ActiveSelf());
    OnScreenIndicators::Hide();
    // On screen from the start, but added while hidden, so its enter callback has to wait.
    Target({0.f, 0.f, 10.f});
    rt.RunFrames(2);
    EXPECT_FALSE(IndicatorOf(0)->ActiveSelf());
    EXPECT_EQ(entered, 0);
    OnScreenIndicators::Show();
    rt.Step();
    // The entry is delayed by hiding, not lost. The first target is still off screen and adds
    // nothing to the count.
    EXPECT_EQ(entered, 1);
}

TEST_F(IndicatorsTest, AnIndicatorGlidesAtTheScaledSpeedUnlessATargetWasJustOnScreen) {
    // The screen diagonal is about 2202.9, so the speed is about 11.01 canvas units, which one
    // step covers in full.
    const float speed = std::sqrt(1080.f * 1080.f + 1920.f * 1920.f) * 0.005f;
    EXPECT_FLOAT_EQ(indicators->m_moveSpeedScaled, speed);
    engine::SceneObject* alone = Target({100.f, 0.f, 10.f});
    rt.Step();
    EXPECT_NEAR(Placed(0).x, speed, 1e-3f);  // from the centre towards 490
    // Empties the list, so the next two targets take indices 0 and 1.
    OnScreenIndicators::RemoveTarget(alone);

    // An on-screen target (its indicator hidden) positioned just before makes the next one snap.
    Target({0.f, 0.f, 10.f});
    Target({100.f, 0.f, 10.f});
    rt.Step();
    EXPECT_NEAR(Placed(1).x, 490.f, 1e-3f);
}

TEST_F(IndicatorsTest, RotationPointsTheIndicatorUpAxisAtTheTarget) {
    indicators->m_rotate = true;
    indicators->m_moveSpeedScaled = 1e6f;
    Target({100.f, 0.f, 10.f});
    Target({-100.f, -100.f, 10.f});
    rt.Step();
    for (size_t i = 0; i < 2; ++i) {
        const glm::vec3 up = IndicatorOf(i)->GetTransform().LocalRotation() * glm::vec3(0.f, 1.f, 0.f);
        // The direction runs from the canvas centre to the placed indicator. For the second target
        // that is (-490, -910), or about (-0.47, -0.88), not the diagonal on which the target
        // itself lies.
        const glm::vec2 towards = glm::normalize(Placed(i));
        EXPECT_NEAR(up.x, towards.x, 1e-4f) << i;
        EXPECT_NEAR(up.y, towards.y, 1e-4f) << i;
    }
}

TEST_F(IndicatorsTest, ScaleIsLargestNearTheCentreAndSmallestFarOut) {
    indicators->m_scaleWithDistance = true;
    indicators->m_forceShowOnScreen = true;
    // Has to be added first: the move speed keeps its default here, so the next indicator reaches
    // its final scale in one step only because this one was handled just before it.
    Target({0.f, 0.f, 10.f});     // the centre: scale 2, snapped (it is on screen)
    Target({100.f, 0.f, 10.f});   // far right: scale 1, snapped after the on-screen one
    rt.Step();
    EXPECT_FLOAT_EQ(IndicatorOf(0)->GetTransform().LocalScale().x, 2.f);
    EXPECT_FLOAT_EQ(IndicatorOf(1)->GetTransform().LocalScale().x, 1.f);
}

TEST_F(IndicatorsTest, ProjectionFollowsTheTargetForwardRayIntoTheScreen) {
    indicators->m_projectDirection = true;
    indicators->m_moveSpeedScaled = 1e6f;
    engine::SceneObject* inbound = Target({100.f, 0.f, 10.f});
    inbound->GetTransform().SetEulerAngles({0.f, -90.f, 0.f});  // faces −x, back towards the view
    engine::SceneObject* outbound = Target({100.f, 0.f, 10.f});
    outbound->GetTransform().SetEulerAngles({0.f, 90.f, 0.f});  // faces further away
    rt.Step();
    EXPECT_TRUE(indicators->m_targetData[0].projectionCalculated);
    // Both targets stand at the same point, so only their heading decides whether a projection is
    // found.
    EXPECT_FALSE(indicators->m_targetData[1].projectionCalculated);
    // The ray enters within a step of the right edge (x = 3.25 at depth 10 on this camera).
    EXPECT_NEAR(indicators->m_targetData[0].projectedPosition.x, 3.25f, 1.f);
    // A projected point reaching the screen is not an entry; the target itself is still outside.
    EXPECT_EQ(entered, 0);
}

TEST_F(IndicatorsTest, RemovingTargetsAndLosingTheInstance) {
    engine::SceneObject* kept = Target({100.f, 0.f, 10.f});
    engine::SceneObject* stranger = rt.CreateObject("Stranger");
    // Removing an object that was never added leaves the list as it was.
    OnScreenIndicators::RemoveTarget(stranger);
    EXPECT_EQ(indicators->m_targets.size(), 1u);
    const std::string indicator = IndicatorOf(0)->Name();  // the object itself is freed by the step
    OnScreenIndicators::RemoveTarget(kept);
    // The entry goes at once, while the indicator object is looked up only after the next step.
    EXPECT_TRUE(indicators->m_targets.empty());
    rt.Step();
    EXPECT_EQ(rt.Find(indicator), nullptr);

    // Once the current instance is gone the static operations do nothing, until another is created.
    rt.DestroyImmediate(&indicators->Owner());
    // `indicators` dangles from here on, so the rest goes through the static calls and `next`.
    EXPECT_EQ(OnScreenIndicators::CurrentInstance(), nullptr);
    OnScreenIndicators::AddTarget(kept);
    OnScreenIndicators::RemoveTarget(kept);
    auto* next = rt.CreateObject("Next Indicators")->AddComponent<OnScreenIndicators>();
    OnScreenIndicators::AddTarget(kept);
    EXPECT_EQ(next->m_targets.size(), 1u);
}

TEST_F(IndicatorsTest, ATargetDestroyedWithoutRemovalHidesItsIndicator) {
    engine::SceneObject* t = Target({100.f, 0.f, 10.f});
    rt.Step();
    rt.DestroyImmediate(t);
    rt.Step();
    // The entry outlives its target, so index 0 is still valid.
    EXPECT_FALSE(IndicatorOf(0)->ActiveSelf());
}

// ------------------------------------------------------------ follow, fit, screen shape

TEST(UIFollowWorldSpaceObjectTest, SitsOverTheTargetOnTheCanvasPlusTheOffset) {
    engine::Runtime rt;
    rt.GetInput().SetScreenSize(1080, 1920);
    auto* camera = rt.CreateObject("Camera")->AddComponent<engine::Camera>();
    camera->m_orthographic = true;  // half height 5, half width 2.8125
    engine::SceneObject* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    engine::SceneObject* target = rt.CreateObject("Target");
    // The top right corner of the view, (540, 960) from the canvas centre; the offset of -40
    // brings y to 920.
    target->GetTransform().SetPosition({2.8125f, 5.f, 10.f});
    engine::SceneObject* label = rt.CreateObject("Label", &canvas->GetTransform());
    label->AddComponent<engine::ui::RectTransform>();
    auto* follow = label->AddComponent<OVGameplay::UIFollowWorldSpaceObject>();
    follow->SetTarget(&target->GetTransform());
    follow->m_offset = {0.f, -40.f};
    rt.Step();  // no canvas set: the label's own root canvas
    EXPECT_NEAR(label->GetTransform().LocalPosition().x, 540.f, 1e-2f);
    EXPECT_NEAR(label->GetTransform().LocalPosition().y, 920.f, 1e-2f);

    // Half of the half width to the left: -0.5 × 540 = -270, with only the offset left in y.
    target->GetTransform().SetPosition({-1.40625f, 0.f, 10.f});
    rt.Step();
    EXPECT_NEAR(label->GetTransform().LocalPosition().x, -270.f, 1e-2f);
    EXPECT_NEAR(label->GetTransform().LocalPosition().y, -40.f, 1e-2f);

    follow->m_follow = false;
    target->GetTransform().SetPosition({0.f, 0.f, 10.f});
    rt.Step();
    // Following again would have moved x to 0.
    EXPECT_NEAR(label->GetTransform().LocalPosition().x, -270.f, 1e-2f);
}

TEST(CameraShapeTest, AutoFitBoxesTheViewportAndLargeDevicesAreTallerThanStandard) {
    struct Case {
        int width, height;
        engine::ViewportRect viewport;
        bool large;
    };
    // Screen aspect over the fitted aspect. Above 1 the screen is too wide and the width shrinks:
    // 1.0027 gives a width of 0.9973 with bars of 0.0014. Below 1 the height shrinks: 0.8227
    // leaves bars of 0.0886.
    const float r1920 = (1080.f / 1920.f) / 0.56097174f, r2340 = (1080.f / 2340.f) / 0.56097174f;
    const Case cases[] = {
        {1080, 1920, {(1.f - 1.f / r1920) / 2.f, 0.f, 1.f / r1920, 1.f}, false},  // 1.78: pillarbox
        {1080, 2340, {0.f, (1.f - r2340) / 2.f, 1.f, r2340}, true},               // letterbox
        {100, 180, {0.f, 0.f, 1.f, 0.f}, false},                                    // exactly 1.8
        {0, 0, {0.f, 0.f, 1.f, 1.f}, false},                                        // unsized: untouched
    };
    for (const Case& c : cases) {
        // A new runtime for each case, so no camera or viewport carries over.
        engine::Runtime rt;
        rt.GetInput().SetScreenSize(c.width, c.height);
        engine::SceneObject* o = rt.CreateObject("Camera");
        auto* camera = o->AddComponent<engine::Camera>();
        o->AddComponent<OVGameplay::CameraAutoFit>();
        rt.Step();
        // The limit is exclusive: 180 / 100 is exactly 1.8 and not large, while 2340 / 1080 is
        // about 2.17 and is. A 0 × 0 screen counts as not large.
        EXPECT_EQ(OVGameplay::CameraUtils::PlayingOnLargeDevice(), c.large) << c.width << "x" << c.height;
        // A height of 0 in the table marks a case without an expected viewport.
        if (c.viewport.height == 0.f) continue;  // only the shape question for this one
        EXPECT_NEAR(camera->m_viewport.x, c.viewport.x, 1e-6f);
        EXPECT_NEAR(camera->m_viewport.y, c.viewport.y, 1e-6f);
        EXPECT_NEAR(camera->m_viewport.width, c.viewport.width, 1e-6f);
        EXPECT_NEAR(camera->m_viewport.height, c.viewport.height, 1e-6f);
    }
}

}  // namespace
