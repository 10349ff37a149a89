// The capture scene end to end on a headless runtime: frozen until a finger is down, complete after
// the timeline's length of holding, and restarted by the panel's continue button.
#include <gtest/gtest.h>

#include "content/CaptureScene.h"
#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/timeline/TimelineDirector.h"
#include "engine/ui/Selectable.h"
#include "engine/video/VideoPlayer.h"
#include "game/knife/CaptureFlow.h"
#include "support/ContentRig.h"

namespace {

TEST(CaptureScene, HoldingPlaysItToTheCompletePanelAndContinueStartsItAgain) {
    engine::LogCapture log;
    auto owned = testsupport::MakeContentRuntime();
    engine::Runtime& rt = *owned;
    rt.LoadSceneAsync(content::CAPTURE_SCENE, engine::LoadSceneMode::Single);
    rt.StepFor(0.1f);

    auto* director = rt.FindObjectOfType<engine::TimelineDirector>();
    engine::SceneObject* knife = rt.Find("Knife");
    ASSERT_TRUE(director && knife);
    const glm::vec3 start = knife->GetTransform().LocalPosition();
    // One second without a finger down: neither the timeline, the knife nor the video may move.
    for (int i = 0; i < 10; ++i) rt.StepFor(0.1f);
    EXPECT_FALSE(director->IsPlaying());
    // Exact comparison is intended, since a frozen knife should not be written to at all.
    EXPECT_EQ(knife->GetTransform().LocalPosition(), start);
    auto* video = rt.FindObjectOfType<engine::VideoPlayer>();
    ASSERT_TRUE(video && video->IsPrepared()) << "the video panel's clip did not open";
    EXPECT_EQ(video->FrameIndex(), 0);

    const glm::vec2 finger{270.f, 200.f};
    rt.GetInput().PointerDown(0, finger);
    for (int i = 0; i < 5; ++i) rt.StepFor(0.1f);
    EXPECT_GT(video->FrameIndex(), 0) << "holding plays the video";
    // Starts at 5 because five steps were already held. The total is the length plus one second,
    // so a length of 8 would give 90 steps of 0.1; the spare second also covers a fraction lost in
    // the cast.
    for (int i = 5; i < 10 * static_cast<int>(content::CAPTURE_LENGTH) + 10; ++i) rt.StepFor(0.1f);
    EXPECT_NE(knife->GetTransform().LocalPosition(), start);
    engine::SceneObject* panel = rt.Find("Level Complete");
    ASSERT_NE(panel, nullptr) << "the level-complete panel did not show";
    EXPECT_EQ(rt.Find("Hold Hint"), nullptr);
    rt.GetInput().PointerUp(0, finger);
    for (int i = 0; i < 10; ++i) rt.StepFor(0.1f);
    // Checked a second after the finger was lifted, so a release that still changed the time scale
    // would show.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);  // touch is ignored once complete

    // Calls the button's handler directly, with no pointer involved.
    panel->GetComponent<CPILevelCompleteScreen>()->PressedContinue();
    rt.StepFor(0.1f);
    rt.StepFor(0.1f);
    EXPECT_EQ(rt.Find("Level Complete"), nullptr);
    // Looked up again by name, because the restart may have replaced the objects behind the
    // earlier pointers.
    ASSERT_NE(rt.Find("Knife"), nullptr);
    EXPECT_EQ(rt.Find("Knife")->GetTransform().LocalPosition(), start);
    // Covers the whole run, since the capture began before the runtime was made. Lower levels are
    // allowed.
    for (const engine::LogEntry& e : log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
}

}  // namespace
