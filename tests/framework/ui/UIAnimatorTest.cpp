/*
 * Checks when the UI animator reports that a requested state has finished, which requests it
 * ignores, and how its position modes change the animated position. World sets up one object with
 * an Animator and a UIAnimator that know the same states. PlayAnimation makes a state incoming, a
 * later frame reaches it, and the callback follows once its clip has run through. The frame time
 * is fixed, so the tests count frames to place themselves before, at or after each of these
 * moments.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/ui/UIAnimator.h"

using namespace engine;
using OVCore::UI::UIAnimator;

namespace {

// Adds an x curve only if one of the ends is not zero. Clips without it leave the object where it
// stands.
ClipRef Clip(float length, bool loop = false, float fromX = 0.f, float toX = 0.f) {
    auto c = std::make_shared<AnimationClip>();
    c->length = length;
    c->loop = loop;
    if (fromX != 0.f || toX != 0.f) c->Curve("", AnimProperty::PositionX, {{0.f, fromX}, {length, toX}});
    return c;
}

// A fresh world is made for each test or case, so no state or finish count carries over.
struct World {
    static RuntimeOptions Options() {
        RuntimeOptions o;
        // With 0.02 s per frame a 0.1 s clip lasts 5 frames and a 0.2 s clip 10; the frame counts
        // in the tests rest on this.
        o.frameStep = 0.02f;
        return o;
    }
    Runtime rt{Options()};
    SceneObject* object = nullptr;
    Animator* animator = nullptr;
    UIAnimator* ui = nullptr;
    int finished = 0;

    World() {
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("Idle", Clip(1.f, true));
        controller->AddState("Intro", Clip(0.1f));
        controller->AddState("Outro", Clip(0.2f));
        controller->AddState("Flash", Clip(0.f));
        controller->AddState("Spin", Clip(0.1f, true));
        AnimatorStateDef& pop = controller->AddState("Pop", Clip(0.1f));
        // When Pop ends, the animator goes on to Idle by itself, without a request to the UI
        // animator.
        pop.next = "Idle";
        // Goes from x = 0 to x = 100 in 0.2 s, which is 10 units a frame.
        controller->AddState("Slide", Clip(0.2f, false, 0.f, 100.f));
        object = rt.CreateObject("popup");
        // Away from zero on both axes, so an added or blended start position shows in the result.
        object->GetTransform().SetLocalPosition({50.f, 7.f, 0.f});
        animator = object->AddComponent<Animator>();
        animator->SetController(controller);
        ui = object->AddComponent<UIAnimator>();
        // The order matters: the position tests reach Slide as m_animStates[6], so a new name has
        // to go at the end.
        for (const char* s : {"Idle", "Intro", "Outro", "Flash", "Spin", "Pop", "Slide"}) ui->AddState(s);
    }
    // The callback points back at this World, so the World must stay in place while a request is
    // pending.
    UIAnimator::Callback Count() {
        return [this] { ++finished; };
    }
};

}  // namespace

TEST(UIAnimator, ReportsTheFinishOnceAfterTheStateWasReached) {
    World w;
    w.ui->PlayAnimation("Intro", w.Count());
    // The request alone only makes the state incoming; it takes a frame to become the current one.
    EXPECT_NE(w.ui->IncomingState(), nullptr);
    w.rt.Step();  // reached
    EXPECT_TRUE(w.ui->AnimStarted());
    EXPECT_EQ(w.ui->GetCurrentAnim(), "Intro");
    EXPECT_EQ(w.finished, 0);
    // 10 frames are 0.2 s, twice the length of Intro. The next 10 show that the callback is not
    // repeated.
    w.rt.RunFrames(10);
    EXPECT_EQ(w.finished, 1);
    EXPECT_TRUE(w.ui->ActiveAnimHasFinished());
    w.rt.RunFrames(10);
    EXPECT_EQ(w.finished, 1);
}

// A request that cannot or need not be carried out is dropped completely: nothing becomes incoming
// and the callback is never made, so a caller must not wait for it.
TEST(UIAnimator, IgnoredRequestsNeverCallBack) {
    struct Case {
        const char* what;
        std::function<void(World&)> setup;
        const char* name;
        bool checkPlaying;
    } cases[] = {
        {"unknown state", [](World&) {}, "Nope", false},
        {"animator disabled", [](World& w) { w.animator->SetEnabled(false); }, "Intro", false},
        {"object inactive", [](World& w) { w.object->SetActive(false); }, "Intro", false},
        {"already playing", [](World& w) { w.animator->Play("Intro"); }, "Intro", true},
    };
    for (const Case& c : cases) {
        World w;
        c.setup(w);
        // The last argument makes the request give way to a state that is already playing; here
        // the animator itself was told to play Intro.
        w.ui->PlayAnimation(c.name, w.Count(), 0.f, c.checkPlaying);
        EXPECT_EQ(w.ui->IncomingState(), nullptr) << c.what;
        // Waking the object again shows that the request was dropped and not saved up for later.
        if (!w.object->ActiveSelf()) w.object->SetActive(true);
        w.rt.RunFrames(30);
        EXPECT_EQ(w.finished, 0) << c.what;
    }
}

TEST(UIAnimator, ASecondRequestDropsTheFirstCallback) {
    World w;
    int first = 0;
    w.ui->PlayAnimation("Outro", [&] { ++first; });
    w.rt.Step();
    // Outro has run for one frame of its ten. The new request replaces it together with its
    // callback, so only Intro reports.
    w.ui->PlayAnimation("Intro", w.Count());
    w.rt.RunFrames(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(w.finished, 1);
}

TEST(UIAnimator, ZeroLengthAndLoopingStatesFinish) {
    World w;
    w.ui->PlayAnimation("Flash", w.Count());
    w.rt.Step();  // reached
    EXPECT_EQ(w.finished, 0);
    w.rt.Step();  // first frame after
    EXPECT_EQ(w.finished, 1);

    w.ui->PlayAnimation("Spin", w.Count());  // 0.1 s cycles
    // Four frames are 0.08 s, short of the 0.1 s cycle; four more pass its end.
    w.rt.RunFrames(4);
    EXPECT_EQ(w.finished, 1);
    w.rt.RunFrames(4);
    EXPECT_EQ(w.finished, 2);  // the first cycle ended
    // Another 0.6 s holds several more cycles, none of which may call back again.
    w.rt.RunFrames(30);
    EXPECT_EQ(w.finished, 2);
    EXPECT_EQ(w.ui->GetCurrentAnim(), "Spin");
}

TEST(UIAnimator, AStateTheAnimatorMovesIntoBecomesActiveWithoutCallback) {
    World w;
    w.ui->PlayAnimation("Pop", w.Count());
    // Pop takes 5 of these 10 frames. It reports its finish, then Idle becomes the active state,
    // only a few frames into its 1 s clip.
    w.rt.RunFrames(10);
    EXPECT_EQ(w.finished, 1);
    EXPECT_EQ(w.ui->GetCurrentAnim(), "Idle");
    EXPECT_FALSE(w.ui->ActiveAnimHasFinished());
    // 60 frames are 1.2 s, more than Idle needs for its first cycle.
    w.rt.RunFrames(60);
    EXPECT_TRUE(w.ui->ActiveAnimHasFinished());  // Idle's first cycle ended; nobody is called
    EXPECT_EQ(w.finished, 1);
}

TEST(UIAnimator, AnimationFinishedEventCallsThePendingCallbackOnce) {
    World w;
    w.ui->PlayAnimation("Idle", w.Count());
    // Called by hand before any frame has run: it takes the pending callback and clears it, so the
    // second call finds nothing.
    w.ui->AnimationFinished();
    w.ui->AnimationFinished();
    EXPECT_EQ(w.finished, 1);
    EXPECT_FALSE(w.ui->HasPendingCallback());
}

TEST(UIAnimator, PositionModes) {
    // Relative: the clip's 0..100 is added to where the object stood.
    World rel;
    rel.ui->m_animStates[6].isPositionRelative = true;
    rel.ui->PlayAnimation("Slide");
    // Half the clip gives x = 50, added to the starting 50.
    rel.rt.RunFrames(5);  // 0.1 s of 0.2
    EXPECT_NEAR(rel.object->GetTransform().LocalPosition().x, 50.f + 50.f, 1e-3f);
    EXPECT_NEAR(rel.object->GetTransform().LocalPosition().y, 7.f + 7.f, 1e-3f);  // y is not animated: offset too

    // Override first position: starts where it was and blends into the clip by normalized time.
    World ov;
    ov.ui->m_animStates[6].overrideFirstPosition = true;
    ov.ui->PlayAnimation("Slide");
    ov.rt.Step();  // reached: t = 0.1, animated x = 10
    // The start position's share is 1 - t. At t = 0.1 this gives 10 + 40 * 0.9 = 46, and at the
    // end the share is 0, leaving the clip's 100.
    EXPECT_NEAR(ov.object->GetTransform().LocalPosition().x, 10.f + (50.f - 10.f) * 0.9f, 1e-3f);
    ov.rt.RunFrames(20);
    EXPECT_NEAR(ov.object->GetTransform().LocalPosition().x, 100.f, 1e-3f);
}

// Disabling the UI animator also disables the animator and remembers the state and its time;
// enabling goes back to that point.
TEST(UIAnimator, DisableStopsTheAnimatorAndEnableResumes) {
    World w;
    w.ui->PlayAnimation("Idle");
    w.rt.RunFrames(20);  // 0.4
    w.ui->SetEnabled(false);
    EXPECT_FALSE(w.animator->Enabled());
    w.animator->SetEnabled(true);
    // Leaves the animator in a different state, so finding Idle afterwards proves that it was put
    // back and had not just stayed there.
    w.animator->Play("Intro");  // something else moved it meanwhile
    w.animator->SetEnabled(false);
    float last = w.ui->CurrentClipTime();
    // 19 of the 20 frames count: 19 * 0.02 = 0.38 of a 1 s clip.
    EXPECT_NEAR(last, 0.38f, 1e-4f);  // read in the frame's update, before the animator advanced
    w.ui->SetEnabled(true);
    EXPECT_TRUE(w.animator->Enabled());
    auto info = w.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_NEAR(info.normalizedTime, last, 1e-5f);

    // With this off, enabling the UI animator leaves the animator disabled.
    w.ui->m_turnOnAnimatorOnEnable = false;
    w.ui->SetEnabled(false);
    w.ui->SetEnabled(true);
    EXPECT_FALSE(w.animator->Enabled());
}

TEST(UIAnimator, PositionModesApplyWhileTheFirstStateIsStillIncoming) {
    // A cross-fade keeps the new state incoming until the fade is over; the requested state's
    // position mode already holds meanwhile, so the object does not jump when the state is reached.
    struct Case {
        const char* what;
        bool relative, overrideFirst;
        float expectedX;  // after 0.06 s of a 0.5 s fade into Slide (clip x = 30 by then)
    } cases[] = {
        {"relative", true, false, 50.f + 30.f},
        {"override first position", false, true, 50.f},  // not reached yet: t = 0, stays where it was
    };
    for (const Case& c : cases) {
        World w;
        w.ui->m_animStates[6].isPositionRelative = c.relative;
        w.ui->m_animStates[6].overrideFirstPosition = c.overrideFirst;
        // The last argument is the fade time. Three frames are 0.06 s of 0.5 s, so Slide is still
        // incoming when the position is read.
        w.ui->PlayAnimation("Slide", nullptr, 0.f, false, 0.5f);
        w.rt.RunFrames(3);
        ASSERT_NE(w.ui->IncomingState(), nullptr) << c.what;
        // The clip is at 100 * 0.06 / 0.2 = 30. Relative mode adds that to 50 and gives 80;
        // override mode still holds the start at 50.
        EXPECT_NEAR(w.object->GetTransform().LocalPosition().x, c.expectedX, 1e-3f) << c.what;
    }
}
