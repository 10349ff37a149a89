/*
 * Drives the capture player through simulated touches and checks what it does to animators, a
 * timeline, a video and the global time scale. Each test calls Build first, then Down, Up and
 * Frames, which all advance the runtime in 0.1 s steps. The timeline's last key sends the
 * completion event, which brings up the panel and puts away the hint. The time scale and the touch
 * area's pressed flag are static state shared between tests, so the fixture resets both.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/timeline/TimelineDirector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/input/TouchArea.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/CaptureFlow.h"

namespace {

// A capture scene in small: a full-screen touch area, a sequence root with an animator and a
// four-second timeline whose last key completes the capture, a hint and a hidden panel. Frames are
// 0.1 s; speeds ramp over 0.5 s.
class CaptureFlowTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    engine::Animator* animator = nullptr;
    engine::TimelineDirector* director = nullptr;
    CPIAnimationPlayer* player = nullptr;
    engine::SceneObject* hint = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::Animator* panelAnimator = nullptr;
    engine::VideoPlayer* video = nullptr;

    // Without a timeline or a video the matching pointer stays null, so a test may use director or
    // video only if it asked for them here.
    void Build(bool withTimeline, float playStopTime = 0.5f, bool withVideo = false) {
        // The flag is static and would carry a finger left down by an earlier test into this one.
        OVGameplay::TouchArea::s_pressed = false;
        rt.BeginBatch();
        engine::SceneObject* canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        engine::SceneObject* area = rt.CreateObject("Touch", &canvas->GetTransform());
        area->AddComponent<engine::ui::RectTransform>()->Stretch();
        area->AddComponent<engine::ui::Image>();
        area->AddComponent<OVGameplay::TouchArea>();

        engine::SceneObject* root = rt.CreateObject("Sequence");
        animator = rt.CreateObject("Animated", &root->GetTransform())->AddComponent<engine::Animator>();
        if (withTimeline) {
            director = rt.CreateObject("Timeline", &root->GetTransform())->AddComponent<engine::TimelineDirector>();
            director->m_duration = 4.f;
            // The key sits exactly at the timeline's duration, so completion comes only if the
            // playhead reaches the very end.
            director->m_eventKeys.push_back({4.f, "complete", [] { CPICompletedEvent::SendLevelCompleteEvent(); }});
        }
        if (withVideo) {
            engine::SceneObject* screen = rt.CreateObject("Video", &root->GetTransform());
            screen->AddComponent<engine::ui::Image>();
            video = screen->AddComponent<engine::VideoPlayer>();
            video->m_path = std::filesystem::path(EMBERBLADE_TEST_DIR) / "engine/video/rgb_steps.mp4";
        }
        player = rt.CreateObject("Player")->AddComponent<CPIAnimationPlayer>();
        player->m_sequenceRoots.emplace_back(root);
        player->m_playStopTime = playStopTime;

        hint = rt.CreateObject("Hint");
        hint->AddComponent<CPIFTUE>();
        panel = rt.CreateObject("Panel");
        panelAnimator = panel->AddComponent<engine::Animator>();
        rt.CreateObject("Capture Canvas")->AddComponent<CPICanvas>()->m_levelCompleteScreen = panel;
        rt.EndBatch();
    }
    // Tests end frozen or at half speed, and the scale is global, so the next test would inherit
    // it.
    void TearDown() override { engine::Time::SetTimeScale(1.f); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.StepFor(0.1f);
    }
    // The press includes one 0.1 s frame, which counts towards ramps and the timeline; Up does the
    // same.
    void Down() {
        rt.GetInput().PointerDown(0, {100.f, 100.f});
        rt.StepFor(0.1f);
    }
    void Up() {
        rt.GetInput().PointerUp(0, {100.f, 100.f});
        rt.StepFor(0.1f);
    }
};

TEST_F(CaptureFlowTest, FirstTouchStartsTheTimelineLaterTouchesOnlyRampTheTimeScale) {
    Build(true);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.f);  // frozen from creation
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);

    Down();
    EXPECT_TRUE(director->IsPlaying());
    // With the frame inside Down this makes 0.7 s, past the 0.5 s ramp.
    Frames(6);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 1.f);
    Up();
    Frames(2);
    // Taken 0.3 s into the 0.5 s ramp, so a value strictly between 0 and 1 shows a gradual freeze
    // rather than a jump.
    const float mid = engine::Time::TimeScale();
    EXPECT_GT(mid, 0.f);
    EXPECT_LT(mid, 1.f);
    Frames(5);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.f);
    // Recorded once the scale is zero; the playhead must hold here through the next frames and
    // move on from here after the second touch.
    const float frozenAt = director->GetTime();
    Frames(5);
    EXPECT_FLOAT_EQ(director->GetTime(), frozenAt);

    Down();  // not from the beginning again: the playhead continues
    Frames(6);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_GT(director->GetTime(), frozenAt);
}

TEST_F(CaptureFlowTest, VideosPlayWhileTheFingerIsDownAndPauseWhenItLifts) {
    Build(false, 0.5f, true);
    ASSERT_TRUE(video->IsPrepared());
    Frames(5);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->FrameIndex(), 0);
    Down();
    Frames(3);
    EXPECT_TRUE(video->IsPlaying());
    // Four frames have run since the press, the one inside Down included, so the index is at least
    // 3.
    const int shown = video->FrameIndex();
    EXPECT_GE(shown, 3);
    Up();  // paused at once, not ramped
    Frames(5);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->FrameIndex(), shown + 1) << "only the frame of the lift itself advanced";
}

TEST_F(CaptureFlowTest, WithoutATimelineFreezingNeverTouchesTheTimeScale) {
    Build(false);
    // Half speed differs from both ends of a freeze ramp, so any write to the scale would show at
    // the end.
    engine::Time::SetTimeScale(0.5f);
    Down();
    Frames(6);
    Up();
    Frames(6);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.f);
}

// With no ramp, the single frame inside Down or Up is enough to reach the final values.
TEST_F(CaptureFlowTest, AZeroRampTimeActsAtOnce) {
    Build(true, 0.f);
    Down();
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 1.f);
    Up();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.f);
}

TEST_F(CaptureFlowTest, CompletionShowsThePanelHidesTheHintAndIgnoresTouch) {
    Build(true, 0.f);
    // Build never hides the panel itself, so it is the scene's own components that keep it
    // inactive until completion.
    EXPECT_FALSE(panel->ActiveSelf());
    Down();
    // Together with the frame in Down this is 4.6 s.
    Frames(45);  // past the completing key at 4 s
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(hint->ActiveSelf());
    // The ramp time is zero, so if lifting the finger still froze anything, it would show right
    // after this one frame.
    Up();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_FLOAT_EQ(animator->GetSpeed(), 1.f);
    EXPECT_FALSE(hint->ActiveSelf());
}

TEST_F(CaptureFlowTest, ACompletionDuringAFreezeRampStillShowsAMovingPanel) {
    Build(true);
    Down();
    Frames(37);  // 3.8 s of the 4 s timeline
    // A straight ramp from 1 to 0 over 0.5 s would cover about 0.25 s of scaled time, just above
    // the 0.2 s left. Changing the ramp time or the frame count above can leave the playhead short
    // of the key.
    Up();        // the freeze ramp starts; the remaining 0.2 s still play out under it
    Frames(8);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(panelAnimator->m_unscaledTime);  // its animations move while game time stands still
}

TEST_F(CaptureFlowTest, LeavingWhileFrozenRestoresTheTimeScale) {
    Build(true, 0.f);
    Down();
    Up();
    // Confirms the freeze first, or the final check would pass without anything having been
    // restored.
    ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 0.f);
    // No frame is stepped afterwards, so the scale must come back during the destruction itself.
    rt.DestroyImmediate(&player->Owner());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

}  // namespace
