/*
 * Drives simulated pointers through a runtime and checks how input reaches game code: press events
 * from touch areas, finger queries gated by the input controller, pointer positions and swipes.
 * Pointer calls are followed by a frame, which is when components react to them. Touch area state
 * and events are static, and the finger queries find the controller through a static service hub,
 * so set-up and tear-down have to reset them between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/input/InputExtension.h"
#include "framework/gameplay/input/OVInput.h"
#include "framework/gameplay/input/SwipeDetector.h"
#include "framework/gameplay/input/TouchArea.h"
#include "framework/ui/InputController.h"

using OVGameplay::OVInput;
using OVGameplay::SwipeDetector;
using OVGameplay::TouchArea;
using Press = TouchArea::PressType;

namespace {

// ------------------------------------------------------------ touch areas

class TouchAreaTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    engine::SceneObject* canvas = nullptr;
    // Kept in order of arrival, so comparing the whole list also catches a doubled or missing
    // event.
    std::vector<Press> heard;

    // A test may end with a press still in progress, as the screen transition test does, and that
    // state is static; ResetPresses drops it before the next test. The handler captures this, so
    // TearDown has to remove it before the fixture dies.
    void SetUp() override {
        TouchArea::ResetPresses();
        TouchArea::Input.Add(this, [this](Press p) { heard.push_back(p); });
        canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
    }
    void TearDown() override { TouchArea::Input.Remove(this); }

    // A full-screen touch area on its own "screen".
    TouchArea* AddArea(const std::string& name, bool workInScreenTransition = false) {
        // A later child lies on top of earlier ones and takes the press. The
        // workInScreenTransition flag arms a net that works once: the area then reports a release
        // whose press began on an area that is gone.
        engine::SceneObject* o = rt.CreateObject(name, &canvas->GetTransform());
        o->AddComponent<engine::ui::RectTransform>()->Stretch();
        o->AddComponent<engine::ui::Image>();
        auto* area = o->AddComponent<TouchArea>();
        area->m_workInScreenTransition = workInScreenTransition;
        return area;
    }
    void Down() {
        rt.GetInput().PointerDown(0, {200, 300});
        rt.Step();
    }
    void Up() {
        rt.GetInput().PointerUp(0, {200, 300});
        rt.Step();
    }
};

TEST_F(TouchAreaTest, PressAndReleaseReachListenersOnceEachInOrder) {
    for (bool net : {false, true}) {  // the safety net must not add a second UP to a delivered release
        heard.clear();
        TouchArea* area = AddArea("Area", net);
        Down();
        EXPECT_TRUE(TouchArea::s_pressed);
        rt.RunFrames(2);
        Up();
        rt.RunFrames(2);
        EXPECT_EQ(heard, (std::vector<Press>{Press::DOWN, Press::UP})) << "net " << net;
        EXPECT_FALSE(TouchArea::s_pressed);
        rt.DestroyImmediate(&area->Owner());
    }
}

// Each finger's release ends its own press: with two fingers down listeners hear both releases,
// and a press stays in progress until the last finger is up.
TEST_F(TouchAreaTest, TwoFingersReportEachReleaseInTurn) {
    AddArea("Area");
    rt.GetInput().PointerDown(0, {200, 300});
    rt.Step();
    rt.GetInput().PointerDown(1, {240, 320});
    rt.Step();
    rt.GetInput().PointerUp(0, {200, 300});
    rt.Step();
    EXPECT_TRUE(TouchArea::s_pressed) << "the second finger is still down";
    rt.GetInput().PointerUp(1, {240, 320});
    rt.Step();
    EXPECT_EQ(heard, (std::vector<Press>{Press::DOWN, Press::DOWN, Press::UP, Press::UP}));
    EXPECT_FALSE(TouchArea::s_pressed);
}

// The pressed area is destroyed before the release, so it cannot report the UP itself. The new
// area's net supplies it and ends the press, then switches its own flag off.
TEST_F(TouchAreaTest, ReleaseAfterAScreenTransitionStillEndsThePressOnce) {
    TouchArea* first = AddArea("Old screen");
    Down();
    rt.DestroyImmediate(&first->Owner());  // the screen under the finger is replaced
    TouchArea* next = AddArea("New screen", true);
    Up();
    EXPECT_EQ(heard, (std::vector<Press>{Press::DOWN, Press::UP}));
    EXPECT_FALSE(next->m_workInScreenTransition);

    // A second such press gets no help: the net was used up.
    heard.clear();
    TouchArea* third = AddArea("Third screen");  // on top of the new one: takes the press
    Down();
    rt.DestroyImmediate(&third->Owner());
    rt.Step();
    // The finger lifts over the new screen's area, which did not take this press and has no net
    // left. No UP is heard and the press stays in progress.
    rt.GetInput().PointerUp(0, {200, 300});
    rt.Step();
    EXPECT_EQ(heard, (std::vector<Press>{Press::DOWN}));
    EXPECT_TRUE(TouchArea::s_pressed);
}

// Events are not queued: the DOWN sent while nobody listens is lost, and the handler added
// afterwards hears the UP alone.
TEST_F(TouchAreaTest, SendInputEventWithoutListenersDoesNothing) {
    TouchArea::Input.Remove(this);
    EXPECT_FALSE(TouchArea::Input.HasHandlers());
    TouchArea::SendInputEvent(Press::DOWN);
    TouchArea::Input.Add(this, [this](Press p) { heard.push_back(p); });
    TouchArea::SendInputEvent(Press::UP);
    EXPECT_EQ(heard, (std::vector<Press>{Press::UP}));
}

// ------------------------------------------------------------ gated finger queries

struct BlockingPopUp {};
// Empty because the type is all that counts: the controller goes by the typeid given to PopUpShown
// and the kinds named in StopInputFor, and this kind is not named there.
struct HarmlessPopUp {};

// Records what game code would see in its per-frame hook (after the controller sampled).
class Probe : public engine::Component {
public:
    struct Seen {
        bool down, held, up;
    };
    int finger = 0;
    // One entry per frame. Tests read these instead of asking after a Step, because the this-frame
    // flags are cleared by the time a Step returns.
    std::vector<Seen> frames;
    void OnUpdate() override {
        frames.push_back({OVInput::GetMouseButtonDown(finger), OVInput::GetMouseButton(finger), OVInput::GetMouseButtonUp(finger)});
    }
};

class GatedInputTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    OVCore::InputController* controller = nullptr;
    Probe* probe = nullptr;

    // OVInput finds the controller through the hub, so the hub must be filled before the first
    // frame in which the probe asks. Two fingers are allowed, the bound that the finger count test
    // relies on.
    void SetUp() override {
        OVCore::InputInterface config;
        config.m_maxFingerCount = 2;
        config.StopInputFor<BlockingPopUp>();
        controller = rt.CreateObject("OVInputController")->AddComponent<OVCore::InputController>();
        controller->Initialise(config);
        OVCore::ServiceHub::InitialiseCoreServiceHub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, controller);
        probe = rt.CreateObject("Probe")->AddComponent<Probe>();
    }
    // The hub was handed the controller, which dies with rt after this call, so it has to let go
    // first.
    void TearDown() override { OVCore::ServiceHub::Reset(); }

    int DownFrames() const {
        int n = 0;
        for (auto& f : probe->frames) n += f.down;
        return n;
    }
};

// Four frames with the finger down give entries 0 to 3, and three after the release give 4 to 6.
// Down shows in entry 0 alone; entry 4 carries the up, with held already false.
TEST_F(GatedInputTest, PressShowsDownForExactlyOneFrameThenHeldThenUp) {
    rt.GetInput().PointerDown(0, {10, 10});
    rt.RunFrames(4);
    rt.GetInput().PointerUp(0, {10, 10});
    rt.RunFrames(3);
    ASSERT_EQ(probe->frames.size(), 7u);
    EXPECT_EQ(DownFrames(), 1);
    EXPECT_TRUE(probe->frames[0].down && probe->frames[0].held);
    EXPECT_TRUE(probe->frames[3].held && !probe->frames[3].down);
    EXPECT_TRUE(probe->frames[4].up && !probe->frames[4].held);
    EXPECT_FALSE(probe->frames[5].up || probe->frames[5].held);
    // Outside the frame the this-frame flags are already cleared.
    rt.GetInput().PointerDown(0, {10, 10});
    rt.Step();
    EXPECT_FALSE(OVInput::GetMouseButtonDown(0));
    EXPECT_TRUE(OVInput::GetMouseButton(0));
}

// With m_maxFingerCount at 2, six touching pointers leave indices 0 and 1 answering. Indices 2, 5
// and -1 give false and do not throw.
TEST_F(GatedInputTest, FingersBeyondTheCountAndNegativeIndicesAreFalse) {
    for (int id = 0; id < 6; ++id) rt.GetInput().PointerDown(id, {10.f * id, 10});
    rt.Step();
    EXPECT_TRUE(OVInput::GetMouseButton(0));
    EXPECT_TRUE(OVInput::GetMouseButton(1));
    EXPECT_FALSE(OVInput::GetMouseButton(5));
    EXPECT_FALSE(OVInput::GetMouseButton(2));
    EXPECT_FALSE(OVInput::GetMouseButton(-1));
}

TEST_F(GatedInputTest, InputStoppingPopUpsAndInterstitialsSwallowEveryQuery) {
    BlockingPopUp blocking;
    HarmlessPopUp harmless;
    controller->PopUpShown(&harmless, typeid(HarmlessPopUp));
    rt.GetInput().PointerDown(0, {10, 10});
    rt.Step();
    EXPECT_EQ(DownFrames(), 1);  // a popup of a kind not listed stops nothing

    controller->PopUpShown(&blocking, typeid(BlockingPopUp));
    controller->PopUpShown(&blocking, typeid(BlockingPopUp));  // shown twice, tracked once
    // Both changes fall in the blocked time, so the probe sees neither the up nor the down. Frame
    // 0 is left out of the check below because it ran before the blocking popup came.
    rt.GetInput().PointerUp(0, {10, 10});
    rt.GetInput().PointerDown(1, {10, 10});
    rt.RunFrames(3);
    for (size_t i = 1; i < probe->frames.size(); ++i)
        EXPECT_FALSE(probe->frames[i].down || probe->frames[i].held || probe->frames[i].up) << "frame " << i;

    // One close undoes both shows, since the popup was tracked once. The answer changes at once,
    // with no frame run in between, and the harmless popup still being open does not matter.
    controller->PopUpClosed(&blocking);
    EXPECT_TRUE(OVInput::GetMouseButton(0));  // the second finger is finger 0 now
    controller->SetInterstitialShowing(true);
    EXPECT_FALSE(OVInput::GetMouseButton(0));
    controller->SetInterstitialShowing(false);
    controller->PopUpClosed(&harmless);
    EXPECT_TRUE(OVInput::GetMouseButton(0));
}

// Objects of the first scene run their per-frame hooks before the controller's (it is made by the
// start-up after them): they see the same frames as everyone else.
TEST(GatedInputOrder, ObjectsUpdatedBeforeTheControllerSeeThisFramesFlags) {
    engine::Runtime rt;
    // Made before the hub exists, which works because its first query comes with the first frame;
    // a query without a hub throws.
    Probe* early = rt.CreateObject("Early")->AddComponent<Probe>();
    OVCore::InputInterface config;
    auto* controller = rt.CreateObject("OVInputController")->AddComponent<OVCore::InputController>();
    controller->Initialise(config);
    OVCore::ServiceHub::InitialiseCoreServiceHub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, controller);
    Probe* late = rt.CreateObject("Late")->AddComponent<Probe>();
    rt.GetInput().PointerDown(0, {10, 10});
    rt.RunFrames(2);
    rt.GetInput().PointerUp(0, {10, 10});
    rt.RunFrames(2);
    // The reset comes before the ASSERT, because a failing ASSERT leaves the test at once and the
    // hub would keep a controller that dies with rt.
    OVCore::ServiceHub::Reset();
    ASSERT_EQ(early->frames.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Probe::Seen& e = early->frames[i];
        const Probe::Seen& l = late->frames[i];
        EXPECT_EQ(std::make_tuple(e.down, e.held, e.up), std::make_tuple(l.down, l.held, l.up)) << "frame " << i;
    }
    EXPECT_TRUE(early->frames[0].down);
    EXPECT_TRUE(early->frames[2].up);
}

// Two kinds of absence are told apart. With no hub set up, a query throws logic_error; with a hub
// that has no controller it answers false, even while a finger is down.
TEST(GatedInputWithoutController, AnswersFalseWithAHubAndThrowsBeforeIt) {
    engine::Runtime rt;
    OVCore::ServiceHub::Reset();
    EXPECT_THROW(OVInput::GetMouseButton(0), std::logic_error);
    OVCore::ServiceHub::InitialiseCoreServiceHub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    rt.GetInput().PointerDown(0, {1, 1});
    rt.Step();
    EXPECT_FALSE(OVInput::GetMouseButton(0));
    OVCore::ServiceHub::Reset();
}

TEST(GatedInputEvents, ControllerListensToPopUpNotificationsOnlyWhileAlive) {
    engine::Runtime rt;
    // The event lists are shared by the whole program, so the checks count from what was there
    // before. Subscribing happens on creation, without Initialise, and destruction must undo it,
    // or the event would call a dead controller.
    const size_t before = OVCore::CoreEvents::PopUpShown.Count();
    auto* controller = rt.CreateObject("OVInputController")->AddComponent<OVCore::InputController>();
    EXPECT_EQ(OVCore::CoreEvents::PopUpShown.Count(), before + 1);
    EXPECT_EQ(OVCore::CoreEvents::PopUpClosed.Count(), before + 1);
    rt.DestroyImmediate(&controller->Owner());
    EXPECT_EQ(OVCore::CoreEvents::PopUpShown.Count(), before);
}

// ------------------------------------------------------------ pointer position and swipes

TEST(InputExtension, PositionIsDividedByTheScreenWidthOnBothAxes) {
    engine::Runtime rt;
    rt.GetInput().SetScreenSize(1080, 1920);
    rt.GetInput().PointerDown(0, {540, 960});
    rt.Step();
    // 960 is divided by 1080, not by 1920, giving about 0.889. One unit is therefore the same
    // distance on both axes, and y passes 1 on a tall screen: up to 1920 / 1080, about 1.78.
    const glm::vec2 p = OVGameplay::InputExtension::unescaledMousePosition();
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 960.f / 1080.f);
}

// Time, length and direction all have to fit. At 60 frames per second 6 frames are 0.1 s and 15
// are 0.25 s. For direction the larger axis wins and equal sizes give nothing: (-300, 290) is
// left, (-300, 300) is no swipe.
TEST(SwipeDetector, FiresOnlyFastLongStraightSwipes) {
    struct Case {
        const char* what;
        glm::vec2 delta;
        int frames;  // at 60 frames per second
        std::string expected;
    } cases[] = {
        {"300 px left in 0.1 s", {-300, 0}, 6, "left"},
        {"same in 0.25 s is too slow", {-300, 0}, 15, ""},
        {"a 50 px flick is too short", {-50, 0}, 1, ""},
        {"right", {400, 30}, 6, "right"},
        {"up (y grows upwards)", {20, 300}, 6, "up"},
        {"down", {-20, -300}, 6, "down"},
        {"exactly diagonal", {-300, 300}, 6, ""},
        {"exactly diagonal, down right", {300, -300}, 6, ""},
        {"just inside the left cone", {-300, 290}, 6, "left"},
    };
    for (const Case& c : cases) {
        engine::Runtime rt;
        auto* swipe = rt.CreateObject("Swipe")->AddComponent<SwipeDetector>();
        std::vector<std::string> fired;
        swipe->m_onSwipeLeft.push_back([&] { fired.push_back("left"); });
        swipe->m_onSwipeRight.push_back([&] { fired.push_back("right"); });
        swipe->m_onSwipeUp.push_back([&] { fired.push_back("up"); });
        swipe->m_onSwipeDown.push_back([&] { fired.push_back("down"); });
        const glm::vec2 start{500, 500};
        rt.GetInput().PointerDown(0, start);
        rt.Step();
        // Spreads the path evenly: 6 frames give five moves at 1/6 to 5/6, and the release
        // supplies the end point. With 1 frame the loop is skipped and the release carries the
        // whole distance.
        for (int f = 1; f < c.frames; ++f) {
            rt.GetInput().PointerMove(0, start + c.delta * (static_cast<float>(f) / static_cast<float>(c.frames)));
            rt.Step();
        }
        rt.GetInput().PointerUp(0, start + c.delta);
        rt.RunFrames(2);
        const std::vector<std::string> expected = c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(fired, expected) << c.what;
    }
}

}  // namespace
