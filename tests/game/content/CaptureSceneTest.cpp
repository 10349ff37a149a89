// The capture scene end to end on a headless runtime: frozen until a finger is down, complete after
// the timeline's length of holding, and restarted by the panel's continue button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/CaptureScene.h"
#include "content/Content.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/timeline/TimelineDirector.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Ui.h"
#include "engine/video/VideoPlayer.h"
#include "game/knife/BladeGlow.h"
#include "game/knife/CaptureFlow.h"
#include "game/knife/KnifeEffects.h"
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
    for (int i = 0; i < 10; ++i) rt.StepFor(0.1f);
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_EQ(knife->GetTransform().LocalPosition(), start);
    auto* video = rt.FindObjectOfType<engine::VideoPlayer>();
    ASSERT_TRUE(video && video->IsPrepared()) << "the video panel's clip did not open";
    EXPECT_EQ(video->FrameIndex(), 0);

    const glm::vec2 finger{270.f, 200.f};
    rt.GetInput().PointerDown(0, finger);
    for (int i = 0; i < 5; ++i) rt.StepFor(0.1f);
    EXPECT_GT(video->FrameIndex(), 0) << "holding plays the video";
    for (int i = 5; i < 10 * static_cast<int>(content::CAPTURE_LENGTH) + 10; ++i) rt.StepFor(0.1f);
    EXPECT_NE(knife->GetTransform().LocalPosition(), start);
    engine::SceneObject* panel = rt.Find("Level Complete");
    ASSERT_NE(panel, nullptr) << "the level-complete panel did not show";
    {
        // Title and button fill the panel: no empty band between them.
        auto rectOf = [&](const char* name) { return rt.Find(name)->GetComponent<engine::ui::RectTransform>()->ScreenRect(); };
        const engine::ui::Rect card = rectOf("Panel"), title = rectOf("Title"), button = rectOf("Continue Button");
        const float gap = title.y - (button.y + button.height);
        EXPECT_GE(gap, 0.f);
        EXPECT_LE(gap, 0.15f * card.height);
    }
    EXPECT_EQ(rt.Find("Hold Hint"), nullptr);
    rt.GetInput().PointerUp(0, finger);
    for (int i = 0; i < 10; ++i) rt.StepFor(0.1f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);  // touch is ignored once complete

    panel->GetComponent<CPILevelCompleteScreen>()->PressedContinue();
    rt.StepFor(0.1f);
    rt.StepFor(0.1f);
    EXPECT_EQ(rt.Find("Level Complete"), nullptr);
    ASSERT_NE(rt.Find("Knife"), nullptr);
    EXPECT_EQ(rt.Find("Knife")->GetTransform().LocalPosition(), start);
    for (const engine::LogEntry& e : log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
}

}  // namespace

namespace {

// Every corner of every visible piece of the knife, as the main camera sees it (0..1 on screen).
std::vector<glm::vec3> KnifeCornersInView(engine::Runtime& rt) {
    std::vector<glm::vec3> out;
    engine::SceneObject* knife = rt.Find("Knife");
    engine::Camera* camera = engine::Camera::Main();
    if (!knife || !camera) return out;
    const glm::vec2 screen{static_cast<float>(rt.GetInput().ScreenWidth()), static_cast<float>(rt.GetInput().ScreenHeight())};
    for (engine::MeshRenderer* r : knife->GetComponentsInChildren<engine::MeshRenderer>()) {
        auto* filter = r->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->SharedMesh()) continue;
        const engine::Bounds& b = filter->SharedMesh()->GetBounds();
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 local = b.center + b.extents * glm::vec3(c & 1 ? 1.f : -1.f, c & 2 ? 1.f : -1.f, c & 4 ? 1.f : -1.f);
            out.push_back(camera->WorldToViewportPoint(r->GetTransform().TransformPoint(local), screen.x / screen.y));
        }
    }
    return out;
}

}  // namespace

// The knife's flight, from the heating at the left to the rest at the right, stays whole on screen
// on a tall phone as well as on a wide window.
TEST(CaptureScene, TheWholeFlightStaysInViewOnAnyScreenShape) {
    for (glm::ivec2 size : {glm::ivec2{540, 960}, glm::ivec2{1080, 2340}, glm::ivec2{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        auto owned = testsupport::MakeContentRuntime();
        engine::Runtime& rt = *owned;
        rt.GetInput().SetScreenSize(size.x, size.y);
        rt.LoadSceneAsync(content::CAPTURE_SCENE, engine::LoadSceneMode::Single);
        rt.StepFor(0.1f);
        rt.GetInput().PointerDown(0, glm::vec2(size) * 0.5f);
        float worst = 0.f;  // how far a corner got past an edge, in screen fractions
        for (int i = 0; i < 10 * static_cast<int>(content::CAPTURE_LENGTH); ++i) {
            rt.StepFor(0.1f);
            const auto corners = KnifeCornersInView(rt);
            ASSERT_FALSE(corners.empty());
            for (const glm::vec3& v : corners)
                worst = std::max({worst, -v.x, v.x - 1.f, -v.y, v.y - 1.f});
        }
        EXPECT_LE(worst, 0.f);
    }
}

// Once heated, the blade shows the game's heat look: its paint shaded as glowing steel on the
// material, and the halo of a hot blade at full strength. The clip plays on a surface in the scene.
TEST(CaptureScene, TheHeatedBladeGlowsAsInTheGameAndTheClipPlaysOnASurface) {
    auto owned = testsupport::MakeContentRuntime();
    engine::Runtime& rt = *owned;
    rt.LoadSceneAsync(content::CAPTURE_SCENE, engine::LoadSceneMode::Single);
    rt.StepFor(0.1f);
    rt.GetInput().PointerDown(0, {270.f, 480.f});
    for (int i = 0; i < 18; ++i) rt.StepFor(0.1f);

    engine::SceneObject* knife = rt.Find("Knife");
    ASSERT_NE(knife, nullptr);
    const auto surfaces = knife->GetComponentsInChildren<PaintedSurface>();
    ASSERT_EQ(surfaces.size(), 2u) << "both blade pieces of the heated knife are shown";
    for (PaintedSurface* s : surfaces) {
        auto* renderer = s->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(renderer && s->Glow());
        EXPECT_EQ(renderer->GetMaterial()->m_emissionMap, s->Glow());
        EXPECT_GT(s->HotTexels(), 0);
    }
    const auto glows = knife->GetComponentsInChildren<BladeGlow>();
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_FLOAT_EQ(glows[0]->Heat(), 1.f);

    auto* video = rt.FindObjectOfType<engine::VideoPlayer>();
    ASSERT_NE(video, nullptr);
    auto* screen = video->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(screen, nullptr) << "the clip plays on a mesh in the scene, not on the UI";
    EXPECT_EQ(screen->GetMaterial()->m_texture, video->GetTexture());
    EXPECT_EQ(video->GetComponent<engine::ui::Image>(), nullptr);
}
