/*
 * Checks the animator from single curves up to controllers loaded from JSON. Most tests build
 * clips in code, put them into states of a controller, start an animator on one object and run a
 * counted number of 0.02 s frames; they then compare the state info, the object's pose or the
 * events received with values worked out by hand. States have to be added before Start, which
 * hands the finished controller to the animator. The JSON test goes through the parser instead and
 * also checks that bad input gives null and a logged error.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

using namespace engine;

namespace {

constexpr float DT = 1.f / 50.f;  // 0.02 s frames keep times exact enough for counting

// Receives clip events. The handlers are registered by name for the type and not for an instance,
// so one registration serves every counter.
struct EventCounter : Component {
    int pings = 0;
    std::vector<std::string> params;
    EventCounter() {
        // A static local is initialized once, so the registration runs with the first counter
        // built and is skipped for later ones.
        static const bool s_once = [] {
            AnimationEvents::Register<EventCounter>("Anim_Ping", &EventCounter::Anim_Ping);
            AnimationEvents::Register<EventCounter>("Anim_Param", &EventCounter::Anim_Param);
            return true;
        }();
        (void)s_once;
    }
    void Anim_Ping() { ++pings; }
    void Anim_Param(const AnimationEvent& e) { params.push_back(e.stringParameter); }
};

// Builds a clip with a single curve on x running from one value to the other over the whole
// length. The empty path makes it drive the animator's own object, which is where X() reads.
ClipRef MoveClip(std::string name, float length, float from, float to, bool loop = false) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->loop = loop;
    c->length = length;
    c->Curve("", AnimProperty::PositionX, {{0.f, from}, {length, to}});
    return c;
}

struct AnimWorld {
    // Called while the members are still being initialized, so it must not touch any of them.
    RuntimeOptions Options() {
        RuntimeOptions o;
        o.frameStep = DT;
        return o;
    }
    // Has to stay above object: members are initialized in the order they are declared, and the
    // object is created from this runtime.
    Runtime rt{Options()};
    SceneObject* object = rt.CreateObject("thing");
    Animator* animator = nullptr;
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();

    // Kept apart from construction so that a test can fill the controller and add receivers first.
    void Start() {
        animator = object->AddComponent<Animator>();
        animator->SetController(controller);
    }
    float X() const { return object->GetTransform().LocalPosition().x; }
};

}  // namespace

TEST(AnimationCurve, InterpolatesBetweenKeysAndClampsOutside) {
    // The curve used below has keys 0, 10, 0 at times 0, 1, 2. Smooth eases between keys: at 0.1
    // it gives 10 × (3 × 0.01 - 2 × 0.001) = 0.28, where linear would give 1. Step holds the
    // earlier key right up to the next one.
    struct Case {
        CurveInterpolation mode;
        float t;
        float expected;
    } cases[] = {
        {CurveInterpolation::Linear, -1.f, 0.f}, {CurveInterpolation::Linear, 0.5f, 5.f}, {CurveInterpolation::Linear, 1.5f, 5.f},
        {CurveInterpolation::Linear, 9.f, 0.f},  {CurveInterpolation::Step, 0.99f, 0.f},  {CurveInterpolation::Step, 1.f, 10.f},
        {CurveInterpolation::Smooth, 0.5f, 5.f}, {CurveInterpolation::Smooth, 1.f, 10.f}, {CurveInterpolation::Smooth, 0.1f, 0.28f},
    };
    for (const Case& c : cases) {
        AnimationCurve curve{{{0, 0}, {1, 10}, {2, 0}}, c.mode};
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 0.01f) << static_cast<int>(c.mode) << " at " << c.t;
    }
}

TEST(Animator, NormalizedTimeFollowsClipLengthAndSpeeds) {
    AnimWorld w;
    w.controller->AddState("Slide", MoveClip("slide", 1.f, 0.f, 100.f));
    w.controller->AddState("Fast", MoveClip("fast", 1.f, 0.f, 100.f), 2.f);
    w.controller->AddState("Empty", nullptr);
    w.Start();
    // 25 frames of 0.02 s are 0.5 s, half of the one-second clip, which puts x at 50.
    w.rt.RunFrames(25);
    AnimatorStateInfo info = w.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Slide"));
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, 1.f);
    EXPECT_NEAR(w.X(), 50.f, 1e-3f);
    w.rt.RunFrames(50);  // past the end: time keeps counting, the pose holds
    EXPECT_NEAR(w.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-4f);
    EXPECT_NEAR(w.X(), 100.f, 1e-3f);

    w.animator->Play("Fast", 0, 0.25f);
    EXPECT_TRUE(w.animator->GetCurrentAnimatorStateInfo(0).IsName("Fast"));  // at once, before any frame
    w.animator->SetSpeed(0.5f);
    w.rt.RunFrames(10);  // 0.2 s × 2 × 0.5
    // The 0.2 gained in those frames is added to the 0.25 that Play started from.
    EXPECT_NEAR(w.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.45f, 1e-4f);

    w.animator->Play("Empty");
    // A state without a clip counts as finished from the start, so code waiting for a normalized
    // time of 1 does not hang on it.
    EXPECT_FLOAT_EQ(w.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f);
    EXPECT_TRUE(w.animator->GetCurrentAnimatorClipInfo(0).empty());

    // Disabled, the animator holds still.
    w.animator->Play("Slide");
    // The speed belongs to the animator and outlives Play, so the 0.5 set above has to be undone
    // for ten frames to count as 0.2 s.
    w.animator->SetSpeed(1.f);
    w.animator->SetEnabled(false);
    w.rt.RunFrames(10);
    EXPECT_FLOAT_EQ(w.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
    w.animator->SetEnabled(true);
    w.rt.RunFrames(10);
    EXPECT_NEAR(w.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);

    LogCapture log;
    w.animator->Play("Nope");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
    // An unknown name is logged and leaves the running state as it was.
    EXPECT_TRUE(w.animator->GetCurrentAnimatorStateInfo(0).IsName("Slide"));
}

TEST(Animator, EventsFireOncePerPass) {
    struct Case {
        bool loop;
        float eventTime;
        int frames;  // of 0.02 s, on a 0.5 s clip
        int expected;
    } cases[] = {
        {false, 0.25f, 100, 1},  // once, however long it holds at the end
        {false, 0.f, 100, 1},    // a key at the very start fires when the state starts
        {false, 0.5f, 100, 1},   // a key at the very end fires once on reaching it
        {false, 0.5f, 24, 0},    // not reached yet
        {true, 0.25f, 87, 3},    // 1.74 s: crossed at 0.25, 0.75 and 1.25
        {true, 0.f, 87, 4},      // starts of cycles at 0, 0.5, 1.0, 1.5
    };
    for (const Case& c : cases) {
        // A new world for each case, so the count starts at zero and the clip from its beginning.
        AnimWorld w;
        auto clip = std::make_shared<AnimationClip>();
        clip->length = 0.5f;
        clip->loop = c.loop;
        clip->Event(c.eventTime, "Anim_Ping");
        w.controller->AddState("S", clip);
        // Added before the animator starts, so that a key at time 0 already finds its receiver.
        auto* counter = w.object->AddComponent<EventCounter>();
        w.Start();
        w.rt.RunFrames(c.frames);
        EXPECT_EQ(counter->pings, c.expected) << "loop " << c.loop << " at " << c.eventTime << " frames " << c.frames;
    }
}

TEST(Animator, EventsReachEveryMatchingComponentWithTheirParameter) {
    AnimWorld w;
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 0.1f;
    // EventCounter registers no handler under the second name; the event is there to show that it
    // does not disturb the first.
    clip->Event(0.05f, "Anim_Param", "cut").Event(0.06f, "Anim_Unknown");
    w.controller->AddState("S", clip);
    auto* a = w.object->AddComponent<EventCounter>();
    auto* b = w.object->AddComponent<EventCounter>();
    b->SetEnabled(false);
    w.Start();
    w.rt.RunFrames(10);
    // The clip does not loop and the run lasts 0.2 s, twice its length, so the parameter must
    // arrive exactly once.
    EXPECT_EQ(a->params, std::vector<std::string>{"cut"});
    EXPECT_TRUE(b->params.empty());  // disabled components are not called
}

TEST(Animator, ExitTransitionMovesOnAndCarriesTheRemainder) {
    AnimWorld w;
    AnimatorStateDef& intro = w.controller->AddState("Intro", MoveClip("intro", 0.1f, 0.f, 10.f));
    // The returned reference is used up before the next AddState call, so nothing depends on it
    // staying valid while the controller grows.
    intro.next = "Idle";
    w.controller->AddState("Idle", MoveClip("idle", 1.f, 10.f, 20.f, true));
    w.Start();
    w.rt.RunFrames(4);  // 0.08 s
    EXPECT_TRUE(w.animator->GetCurrentAnimatorStateInfo(0).IsName("Intro"));
    w.rt.RunFrames(2);  // 0.12 s: 0.02 s into Idle
    AnimatorStateInfo info = w.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    // Intro ends at 0.1 s and the remaining 0.02 s is spent in Idle, not dropped. Idle moves from
    // 10 to 20 in one second, so x is 10.2.
    EXPECT_NEAR(info.normalizedTime, 0.02f, 1e-4f);
    EXPECT_NEAR(w.X(), 10.2f, 1e-3f);
    w.rt.RunFrames(100);
    EXPECT_TRUE(w.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // looping; no exit of its own

    // An exit with a duration cross-fades over that share of the source's length.
    AnimWorld f;
    AnimatorStateDef& a = f.controller->AddState("A", MoveClip("a", 0.2f, 0.f, 0.f));
    a.next = "B";
    // Exit time is a share of the clip as well: half of 0.2 s, so the fade starts at about 0.1 s.
    a.exitTime = 0.5f;
    a.exitDuration = 1.f;  // 0.2 s
    f.controller->AddState("B", MoveClip("b", 1.f, 100.f, 100.f));
    f.Start();
    f.rt.RunFrames(11);  // the exit is taken in the frame that passes 0.1 s, then 0.1 s blends halfway
    EXPECT_TRUE(f.animator->IsInTransition(0));
    EXPECT_TRUE(f.animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(f.animator->GetNextAnimatorStateInfo(0).IsName("B"));
    // One frame moves this blend by 0.02 / 0.2 of 100 units, which is 10, so the tolerance of 5 is
    // half a frame's step.
    EXPECT_NEAR(f.X(), 50.f, 5.f);
    // Five frames of fading plus these six make 0.22 s, just past the 0.2 s fade.
    f.rt.RunFrames(6);
    EXPECT_FALSE(f.animator->IsInTransition(0));
    EXPECT_TRUE(f.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(f.X(), 100.f, 1e-3f);
}

TEST(Animator, CrossFadeBlendsFromTheSourceToTheDestination) {
    AnimWorld w;
    w.controller->AddState("Left", MoveClip("left", 1.f, -10.f, -10.f, true));
    w.controller->AddState("Right", MoveClip("right", 1.f, 10.f, 30.f));
    w.Start();
    w.rt.RunFrames(2);
    w.animator->CrossFade("Right", 0.4f);  // 0.4 s of Left's length
    w.rt.RunFrames(10);                     // 0.2 s: half way; Right is at 0.2 → 14
    EXPECT_TRUE(w.animator->IsInTransition(0));
    EXPECT_NEAR(w.animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    // Both clips count with half weight: (-10 + 14) / 2 = 2.
    EXPECT_NEAR(w.X(), (-10.f + 14.f) * 0.5f, 1e-3f);
    // During a fade the current info still describes the source alone; the destination is reported
    // through the next state.
    ASSERT_EQ(w.animator->GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_NEAR(w.animator->GetCurrentAnimatorClipInfo(0)[0].weight, 0.5f, 1e-4f);
    w.rt.RunFrames(10);
    EXPECT_FALSE(w.animator->IsInTransition(0));
    EXPECT_TRUE(w.animator->GetCurrentAnimatorStateInfo(0).IsName("Right"));
    // The destination keeps the time it gathered during the fade and does not start again: 0.4 s
    // on the way from 10 to 30 is 18.
    EXPECT_NEAR(w.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    EXPECT_NEAR(w.X(), 18.f, 1e-3f);
    // No fade time: a plain switch.
    w.animator->CrossFade("Left", 0.f);
    EXPECT_FALSE(w.animator->IsInTransition(0));
    EXPECT_TRUE(w.animator->GetCurrentAnimatorStateInfo(0).IsName("Left"));
}

TEST(Animator, ClipsDriveColourAlphaAndActivation) {
    AnimWorld w;
    // The name has to match the path used in the curves below, which is looked up from the
    // animator's object.
    SceneObject* child = w.rt.CreateObject("Glow", &w.object->GetTransform());
    auto* image = child->AddComponent<ui::Image>();
    auto clip = std::make_shared<AnimationClip>();
    clip->Curve("Glow", AnimProperty::ColorA, {{0, 0}, {1, 1}})
        .Curve("Glow", AnimProperty::Active, {{0, 1}, {0.5f, 0}}, CurveInterpolation::Step)
        .Curve("", AnimProperty::ScaleY, {{0, 1}, {1, 3}})
        .Curve("", AnimProperty::RotationZ, {{0, 0}, {1, 90}});
    // No length was set by hand; after Finish it equals the time of the last key, 1 s.
    clip->Finish();
    EXPECT_FLOAT_EQ(clip->length, 1.f);
    w.controller->AddState("Pulse", clip);
    w.Start();
    w.rt.RunFrames(10);
    EXPECT_NEAR(image->m_color.a, 0.2f, 1e-4f);
    EXPECT_TRUE(child->ActiveSelf());
    // At 0.2 s the scale is 1 + 0.2 × 2 = 1.4 and the rotation 0.2 × 90 = 18.
    EXPECT_NEAR(w.object->GetTransform().LocalScale().y, 1.4f, 1e-4f);
    EXPECT_NEAR(w.object->GetTransform().LocalEulerAngles().z, 18.f, 1e-2f);
    // Brings the clip to 0.6 s, past the key at 0.5 s that switches the child off.
    w.rt.RunFrames(20);
    EXPECT_FALSE(child->ActiveSelf());
}

TEST(AnimatorJson, LoadsControllersWithInlineAndReferencedClips) {
    Runtime rt;
    // Registered before the controller is parsed, because a clip given by path is resolved during
    // parsing; a path that leads nowhere fails there, as one of the bad cases shows.
    rt.RegisterResource("anim/clips/pop.json", R"({"name":"pop","length":0.25,
        "curves":[{"path":"","property":"localScale.x","interpolation":"smooth","keys":[[0,0],[0.25,1]]}],
        "events":[{"time":0.25,"function":"AnimationFinished"}]})");
    auto controller = ParseControllerJson(rt, R"({"name":"Popup","layers":[{"default":"Intro","states":[
        {"name":"Idle","clip":{"length":1,"loop":true,"curves":[]}},
        {"name":"Intro","clip":"anim/clips/pop.json","speed":2,"next":"Idle"}]}]})", "popup");
    ASSERT_NE(controller, nullptr);
    const AnimatorLayerDef& layer = controller->m_layers.at(0);
    ASSERT_EQ(layer.states.size(), 2u);
    const AnimatorStateDef* intro = layer.Find("Intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->nameHash, Animator::StringToHash("Intro"));
    EXPECT_FLOAT_EQ(intro->speed, 2.f);
    // The length is that of the clip and is not divided by the state's speed of 2.
    EXPECT_FLOAT_EQ(intro->Length(), 0.25f);
    EXPECT_EQ(intro->clip->events.at(0).functionName, "AnimationFinished");
    EXPECT_TRUE(layer.Find("Idle")->Loops());

    SceneObject* o = rt.CreateObject("popup");
    auto* animator = o->AddComponent<Animator>();
    animator->SetController(controller);
    // Idle stands first in the list, so this holds only if the named default wins over the order.
    // No frame has run yet.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Intro"));  // the layer's default

    // The message is just the part of the log text that must name the culprit.
    struct Bad {
        const char* json;
        const char* message;
    } bad[] = {
        {R"({"layers":[{"states":[{"name":"A","next":"Nowhere"}]}]})", "Nowhere"},
        {R"({"layers":[{"states":[{"name":"A","clip":"anim/missing.json"}]}]})", "anim/missing.json"},
        {R"({"layers":[{"states":[{"name":"A","clip":{"curves":[{"property":"wobble","keys":[[0,1]]}]}}]}]})", "wobble"},
        {R"({"layers":)", "not a JSON object"},
    };
    for (const Bad& b : bad) {
        // One capture per case, so an error logged by an earlier case cannot satisfy this one.
        LogCapture log;
        EXPECT_EQ(ParseControllerJson(rt, b.json, "bad"), nullptr) << b.json;
        EXPECT_TRUE(log.Contains(LogLevel::Error, b.message)) << b.json;
    }
}
