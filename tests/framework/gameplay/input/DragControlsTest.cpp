/*
 * Drives the touch controls with a simulated pointer and checks what they tell a registered
 * listener or do to a body. A press, move or release goes into the runtime's input and a frame is
 * then run, after which a test reads the listener's log, the control's fields or the body's
 * velocity. The offset control and the joystick are reached through `Instance()` and react to
 * presses that begin in a touch area. They measure drags in screen widths, so the screen size must
 * be set before pressing. The infinity control is instead a component on the body and needs no
 * touch area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/input/InfinityControls.h"
#include "framework/gameplay/input/OffsetControl.h"
#include "framework/gameplay/input/TouchArea.h"
#include "framework/gameplay/input/VirtualJoystick.h"

using OVGameplay::OffsetControl;
using OVGameplay::TouchArea;
using OVGameplay::VirtualJoystick;

namespace {

// A steered object that writes down what it hears.
class Steered : public engine::Component, public OVGameplay::IOffsetControllable, public OVGameplay::IJoyControllable {
public:
    // `calls` keeps the order across all three callbacks, while `offsets` holds only the values
    // that came with "changed". Tests clear one without the other, so their lengths need not
    // agree.
    std::vector<std::string> calls;
    std::vector<glm::vec2> offsets;
    void ControlChanged(glm::vec2 offset) override {
        calls.push_back("changed");
        offsets.push_back(offset);
    }
    void ControlStop() override { calls.push_back("stop"); }
    void ControlStart() override { calls.push_back("start"); }
};

// A screen whose left half is a touch area; the right half is not.
class DragFixture : public ::testing::Test {
protected:
    engine::Runtime rt;
    engine::SceneObject* canvas = nullptr;
    Steered* steered = nullptr;
    glm::vec2 finger{0.f};

    void SetUp() override {
        // This flag is static and outlives the runtime. Some tests end with the finger still down,
        // so without the reset a press could leak into the next test.
        TouchArea::s_pressed = false;
        canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        engine::SceneObject* area = rt.CreateObject("Touch Area", &canvas->GetTransform());
        auto* rect = area->AddComponent<engine::ui::RectTransform>();
        rect->Stretch();
        // Ends the area at half the width: on a 1080-pixel screen that is x = 540, so a press at x
        // = 100 lands in it and one at 900 does not.
        rect->SetAnchors({0.f, 0.f}, {0.5f, 1.f});
        area->AddComponent<engine::ui::Image>();
        area->AddComponent<TouchArea>();
        steered = rt.CreateObject("Steered")->AddComponent<Steered>();
    }
    void Screen(int width, int height) { rt.GetInput().SetScreenSize(width, height); }
    void Down(glm::vec2 at) {
        finger = at;
        rt.GetInput().PointerDown(0, at);
        rt.Step();
    }
    // Moves by `delta` pixels from where the finger went down, then runs a frame.
    void DragTo(glm::vec2 at) {
        // `at` is an absolute screen position, not a distance, so callers add the starting point
        // themselves.
        rt.GetInput().PointerMove(0, at);
        rt.Step();
    }
    void Up() {
        // Releases where the pointer already is, so the release frame brings no extra movement
        // into the measured offset.
        rt.GetInput().PointerUp(0, rt.GetInput().PointerPosition());
        rt.Step();
    }
};

constexpr glm::vec2 START{100.f, 500.f};

// The dead zone is 0.05 screen widths, which is 54 pixels at a width of 1080. A drag has to exceed
// it once; from then on the distance no longer matters until the finger is lifted.
TEST_F(DragFixture, OffsetStaysSilentInsideTheDeadZoneThenReportsEveryFrame) {
    struct Case {
        float dx;      // pixels right of the first touch, on a 1080-pixel-wide screen
        float factor;
        bool reports;
    };
    const Case cases[] = {
        {50.f, 1.f, false},  // 0.046 widths
        {54.f, 1.f, false},  // exactly the dead zone: the test is strict
        {60.f, 1.f, true},   // 0.056 widths
        {60.f, 2.f, true},
        {-60.f, 1.f, true},
    };
    Screen(1080, 1920);
    auto* control = OffsetControl::Instance();
    control->RegisterControllable(steered);
    for (const Case& c : cases) {
        // The release at the end of a reporting case adds one more offset, so the log must be
        // emptied before the next case counts its own.
        steered->offsets.clear();
        control->m_factor = c.factor;
        Down(START);
        DragTo(START + glm::vec2(c.dx, 0.f));
        // One report at most: the press frame has to be silent, and the drag frame reports once if
        // it left the dead zone.
        ASSERT_EQ(steered->offsets.size(), c.reports ? 1u : 0u) << c.dx;
        if (c.reports) {
            // The offset is the distance in widths times the factor, for example 60 / 1080 * 2 =
            // 0.111.
            EXPECT_FLOAT_EQ(steered->offsets[0].x, c.dx / 1080.f * c.factor);
            EXPECT_FLOAT_EQ(steered->offsets[0].y, 0.f);
            // Once moving it keeps reporting, back inside the dead zone too.
            DragTo(START + glm::vec2(10.f, 0.f));
            ASSERT_EQ(steered->offsets.size(), 2u);
            EXPECT_FLOAT_EQ(steered->offsets[1].x, 10.f / 1080.f * c.factor);
        }
        Up();
    }
}

TEST_F(DragFixture, ReleaseStopsAndTheNextPressMustLeaveTheDeadZoneAgain) {
    Screen(1080, 1920);
    OffsetControl::Instance()->RegisterControllable(steered);
    Down(START);
    DragTo(START + glm::vec2(0.f, 100.f));
    Up();  // the release reaches the control after that frame's report
    // "start" comes from the press frame, the first "changed" from the drag frame, and the second
    // "changed" and the "stop" both from the release frame.
    EXPECT_EQ(steered->calls, (std::vector<std::string>{"start", "changed", "changed", "stop"}));
    EXPECT_FALSE(OffsetControl::Instance()->m_moving);

    steered->calls.clear();
    Down(START);
    // Both moves, 0.028 and 0.037 widths, stay inside the dead zone. Had the moving state survived
    // the first release, each would have been reported.
    DragTo(START + glm::vec2(0.f, 30.f));
    DragTo(START + glm::vec2(0.f, 40.f));
    EXPECT_EQ(steered->calls, (std::vector<std::string>{"start"}));
}

TEST_F(DragFixture, PressOutsideEveryTouchAreaStartsNothing) {
    Screen(1080, 1920);
    OffsetControl::Instance()->RegisterControllable(steered);
    // The same listener is given to both controls, so a call from either one would show up in the
    // log.
    VirtualJoystick::Instance()->RegisterControllable(steered);
    Down({900.f, 500.f});  // the right half has no touch area
    DragTo({700.f, 500.f});
    Up();
    EXPECT_TRUE(steered->calls.empty());
}

TEST_F(DragFixture, WithoutAControllableTouchesAreIgnoredAndALateOneWaitsForTheNextPress) {
    Screen(1080, 1920);
    auto* control = OffsetControl::Instance();
    Down(START);
    control->RegisterControllable(steered);  // the finger is already down
    // 300 pixels is 0.28 widths, far beyond the dead zone, so the silence can only come from the
    // press having been ignored.
    DragTo(START + glm::vec2(300.f, 0.f));
    Up();  // nor does it hear the stop of a drag it never started
    EXPECT_TRUE(steered->calls.empty());
    EXPECT_FALSE(control->m_mouseDown);
}

TEST_F(DragFixture, DeregisteringMidDragStopsTheDragItStarted) {
    Screen(1080, 1920);
    auto* control = OffsetControl::Instance();
    control->RegisterControllable(steered);
    Down(START);
    DragTo(START + glm::vec2(300.f, 0.f));
    control->DeregisterControllble();
    // No frame runs between deregistering and this check: the "stop" has to be delivered inside
    // the deregistering call itself, while the listener is still known.
    EXPECT_EQ(steered->calls, (std::vector<std::string>{"start", "changed", "stop"}));

    // A newcomer registered while the finger is still down hears nothing of the old drag.
    Steered* next = rt.CreateObject("Next")->AddComponent<Steered>();
    control->RegisterControllable(next);
    // Still the same press, and well outside the dead zone. Neither this move nor the release may
    // reach `next`, because it never received a "start".
    DragTo(START + glm::vec2(400.f, 0.f));
    Up();
    EXPECT_TRUE(next->calls.empty());
}

TEST_F(DragFixture, AControllableDestroyedMidDragIsNotCalledAgain) {
    Screen(1080, 1920);
    OffsetControl::Instance()->RegisterControllable(steered);
    Down(START);
    // `steered` is destroyed along with its owner here and must not be read afterwards, which is
    // why the final check asks the control for its listener instead of looking at the log.
    rt.DestroyImmediate(&steered->Owner());
    DragTo(START + glm::vec2(300.f, 0.f));  // would call through a dangling pointer
    Up();
    EXPECT_EQ(OffsetControl::Instance()->GetControllable(), nullptr);
}

TEST_F(DragFixture, AZeroScreenWidthReportsNothingRatherThanNaN) {
    Screen(1080, 1920);
    OffsetControl::Instance()->RegisterControllable(steered);
    VirtualJoystick::Instance()->RegisterControllable(steered);
    Down(START);
    DragTo(START + glm::vec2(200.f, 0.f));
    const size_t before = steered->offsets.size();
    Screen(0, 0);  // the window was minimised mid-drag
    DragTo(START + glm::vec2(250.f, 0.f));
    // Dividing the drag by a width of 0 would give infinity or NaN, so both controls have to skip
    // the frame. They share this log, so a report from either would change the count.
    EXPECT_EQ(steered->offsets.size(), before);
    Screen(1080, 1920);
    // The finger is where it was a frame ago and was never lifted: the drag survives the
    // zero-sized frame and resumes without a new press.
    DragTo(START + glm::vec2(250.f, 0.f));
    EXPECT_GT(steered->offsets.size(), before);
    for (glm::vec2 o : steered->offsets) EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
}

// ------------------------------------------------------------ joystick

class JoystickTest : public DragFixture {
protected:
    VirtualJoystick* stick = nullptr;
    engine::SceneObject* knob = nullptr;
    void SetUp() override {
        // The base set-up comes first because it creates the canvas and the listener that are
        // handed to the joystick below.
        DragFixture::SetUp();
        Screen(1000, 2000);
        stick = VirtualJoystick::Instance();
        stick->RegisterControllable(steered);
        stick->m_canvas = canvas->GetComponent<engine::ui::Canvas>();
        knob = rt.CreateObject("Knob", &canvas->GetTransform());
        // Starts hidden, so that a test finding it active knows the joystick switched it on.
        knob->SetActive(false);
        stick->RegisterUIVisuals(knob);
    }
    glm::vec2 Origin() const { return {stick->m_initialMousePress.x, stick->m_initialMousePress.y}; }
    // The knob in canvas units; without a scaler the canvas is the screen, centred.
    glm::vec2 KnobOnScreen() const {
        // Canvas positions count from the centre of the 1000 × 2000 screen, so adding half of each
        // side turns them into screen pixels comparable with `Origin()`.
        const glm::vec3 p = knob->GetTransform().LocalPosition();
        return glm::vec2(p.x, p.y) + glm::vec2(500.f, 1000.f);
    }
};

// The follow distance is 0.3 widths, or 300 pixels here. A 500-pixel drag is reported as 0.3, and
// the 200 pixels in excess move the origin along the drag. For the direction (0.6, 0.8) this gives
// an offset of (0.18, 0.24) and an origin moved by (120, 160).
TEST_F(JoystickTest, DragBeyondTheFollowDistanceIsCappedAndDragsTheOrigin) {
    struct Case {
        glm::vec2 drag;  // pixels from the first touch, on a 1000-pixel-wide screen
        glm::vec2 reported;
        glm::vec2 origin;  // pixels from the first touch
    };
    const Case cases[] = {
        {{500.f, 0.f}, {0.3f, 0.f}, {200.f, 0.f}},
        {{300.f, 400.f}, {0.18f, 0.24f}, {120.f, 160.f}},  // 0.5 widths along (0.6, 0.8)
        {{0.f, -250.f}, {0.f, -0.25f}, {0.f, 0.f}},        // inside the follow distance: origin stays
    };
    for (const Case& c : cases) {
        steered->offsets.clear();
        Down(START);
        DragTo(START + c.drag);
        ASSERT_EQ(steered->offsets.size(), 1u);
        EXPECT_NEAR(steered->offsets[0].x, c.reported.x, 1e-6f);
        EXPECT_NEAR(steered->offsets[0].y, c.reported.y, 1e-6f);
        // The origin starts afresh with each press: the last case expects no shift although the
        // one before it left the origin 200 pixels away.
        EXPECT_NEAR(Origin().x - START.x, c.origin.x, 1e-3f);
        EXPECT_NEAR(Origin().y - START.y, c.origin.y, 1e-3f);
        // The knob marks the origin, not the finger, so it moves only when the origin is dragged
        // along.
        EXPECT_NEAR(KnobOnScreen().x, Origin().x, 1e-3f);
        EXPECT_NEAR(KnobOnScreen().y, Origin().y, 1e-3f);
        Up();
    }
}

TEST_F(JoystickTest, TheDraggedOriginMeasuresTheNextFrames) {
    Down(START);
    DragTo(START + glm::vec2(500.f, 0.f));   // origin now 200 px right
    DragTo(START + glm::vec2(150.f, 0.f));   // 50 px left of the new origin
    ASSERT_EQ(steered->offsets.size(), 2u);
    // The finger is at x = 250 and the moved origin at x = 300, hence -50 / 1000. Measured from
    // the first touch it would have been +0.15.
    EXPECT_NEAR(steered->offsets[1].x, -0.05f, 1e-6f);
}

TEST_F(JoystickTest, KnobShowsAtTheFirstTouchWhilePressedAndHidesOnRelease) {
    Down(START);
    // The press alone shows the knob; no drag is needed.
    EXPECT_TRUE(knob->ActiveSelf());
    EXPECT_NEAR(KnobOnScreen().x, START.x, 1e-3f);
    EXPECT_NEAR(KnobOnScreen().y, START.y, 1e-3f);
    Up();
    EXPECT_FALSE(knob->ActiveSelf());
}

// ------------------------------------------------------------ infinity controls

class InfinityTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    engine::Rigidbody* body = nullptr;
    OVGameplay::InfinityControls* controls = nullptr;

    void SetUp() override {
        rt.GetInput().SetScreenSize(1000, 2000);
        rt.CreateObject("Camera")->AddComponent<engine::Camera>();
        engine::SceneObject* o = rt.CreateObject("Ball");
        body = o->AddComponent<engine::Rigidbody>();
        // With gravity off, the velocity that the tests read comes from the control.
        body->SetUseGravity(false);
        controls = o->AddComponent<OVGameplay::InfinityControls>();
    }
    // The press gets a frame of its own so that the drag has a starting point before the pointer
    // moves. The finger stays down afterwards; releasing it is up to the caller.
    void Drag(glm::vec2 from, glm::vec2 to, int frames) {
        rt.GetInput().PointerDown(0, from);
        rt.Step();
        rt.GetInput().PointerMove(0, to);
        rt.RunFrames(frames);
    }
};

TEST_F(InfinityTest, DragPushesTheBodyAlongTheDragAndInvertPushesItBack) {
    for (auto direction : {OVGameplay::InfinityControls::Direction::NON_INVERT, OVGameplay::InfinityControls::Direction::INVERT}) {
        controls->m_direction = direction;
        controls->m_setLookAt = true;
        controls->m_rotationLerp = 1.f;
        // Removes the speed gained in the previous pass, which would otherwise be mixed into the
        // sign check of the inverted one.
        body->SetVelocity(glm::vec3(0.f));
        Drag({500.f, 1000.f}, {800.f, 1000.f}, 10);  // right: +x
        const float sign = static_cast<float>(direction);
        // The reported direction is the drag itself and is the same in both modes; inversion shows
        // only in the velocity and the facing. The enum's numeric value serves as the expected
        // sign.
        EXPECT_EQ(controls->GetMoveDirecrtion(), glm::vec3(1.f, 0.f, 0.f));
        EXPECT_GT(body->Velocity().x * sign, 0.f);
        EXPECT_NEAR(body->Velocity().z, 0.f, 1e-5f);
        const glm::vec3 facing = body->GetTransform().Forward();
        EXPECT_NEAR(facing.x, sign, 1e-3f);
        rt.GetInput().PointerUp(0, {800.f, 1000.f});
        rt.RunFrames(2);
        EXPECT_EQ(controls->GetMoveDirecrtion(), glm::vec3(0.f));
    }
}

TEST_F(InfinityTest, ScreenUpSteersForwardAndAStillFingerGivesNoDirection) {
    Drag({500.f, 1000.f}, {500.f, 1000.f}, 3);
    // A drag of zero length has no direction, and normalising it would divide by zero, so the
    // result must be a plain zero vector.
    EXPECT_EQ(controls->GetMoveDirecrtion(), glm::vec3(0.f));
    rt.GetInput().PointerMove(0, {500.f, 1001.f});  // any length is a unit direction
    rt.Step();
    // Screen y maps to world z, so a single pixel upwards already gives the full (0, 0, 1).
    EXPECT_EQ(controls->GetMoveDirecrtion(), glm::vec3(0.f, 0.f, 1.f));
}

}  // namespace
