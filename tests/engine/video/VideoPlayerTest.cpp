/*
 * Plays a short three-colour clip and follows its progress by the frame index and the colour at
 * the centre of the texture. The decoder is checked alone first, for frame order, timestamps and
 * row order; the player is then checked on a UI image, on a mesh and with files that do not open.
 * Elapsed video time follows from the number of frames run at a fixed step, or from a direct call
 * to Advance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;

namespace {

// A power of two, so sums of steps are exact: 20 frames are 0.625 s and 50 are 1.5625 s, with no
// drift near a frame boundary.
constexpr float DT = 1.f / 32.f;

// 16x16 at 10 frames a second: red for 0.5 s, green for 0.5 s, blue for 0.5 s (15 frames), with a
// white band over the top 4 rows.
const std::filesystem::path STEPS = std::filesystem::path(EMBERBLADE_TEST_DIR) / "engine/video/rgb_steps.mp4";

char Hue(const Texture& t) {
    // The centre lies below the white band. The thresholds leave room for colour shifts from lossy
    // coding, and an unclear colour gives '?', which matches no expected hue.
    auto c = t.GetPixel(t.Width() / 2, t.Height() / 2);
    if (c.r > 200 && c.g < 60 && c.b < 60) return 'r';
    if (c.g > 200 && c.r < 60 && c.b < 60) return 'g';
    if (c.b > 200 && c.r < 60 && c.g < 60) return 'b';
    return '?';
}

struct VideoWorld {
    // Members initialise in declaration order, so the runtime has to stay ahead of the screen made
    // from it and the image added to that screen.
    Runtime rt{[] {
        RuntimeOptions o;
        o.frameStep = DT;
        return o;
    }()};
    SceneObject* screen = rt.CreateObject("Screen");
    ui::Image* image = screen->AddComponent<ui::Image>();
    VideoPlayer* player = nullptr;

    explicit VideoWorld(bool loop = false, std::filesystem::path path = STEPS) {
        screen->SetActive(false);  // set up before the creation hook opens the file
        player = screen->AddComponent<VideoPlayer>();
        player->m_path = std::move(path);
        player->m_isLooping = loop;
        screen->SetActive(true);
    }
    // Dereferences the texture, so it needs a player that has one.
    char Shown() const { return Hue(*player->GetTexture()); }
};

}  // namespace

TEST(VideoDecoder, ReadsEveryFrameInOrderBottomRowFirst) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(STEPS));
    EXPECT_EQ(decoder.Width(), 16);
    EXPECT_EQ(decoder.Height(), 16);
    EXPECT_NEAR(decoder.FrameDuration(), 0.1, 1e-9);
    EXPECT_NEAR(decoder.Duration(), 1.5, 1e-6);
    std::vector<uint8_t> rgba;
    double at = -1.0;
    std::string hues;
    std::vector<double> times;
    while (decoder.Next(rgba, at)) {
        ASSERT_EQ(rgba.size(), 16u * 16u * 4u);
        auto t = Texture::FromRGBA(16, 16, rgba.data());
        hues += Hue(*t);
        EXPECT_GT(t->GetPixel(8, 15).g, 200) << "the file's top row is the texture's last";
        EXPECT_GT(t->GetPixel(8, 15).b, 200);
        // A saturated colour has at least one channel near zero and white has none, so a low
        // minimum shows that the white band is not in row 0.
        EXPECT_LT(std::min(t->GetPixel(8, 0).r, std::min(t->GetPixel(8, 0).g, t->GetPixel(8, 0).b)), 60);
        times.push_back(at);
    }
    EXPECT_EQ(hues, "rrrrrgggggbbbbb");
    ASSERT_EQ(times.size(), 15u);
    // The last frame is stamped 1.4 s; the duration of 1.5 s includes the 0.1 s it stays up.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.1 * static_cast<double>(i), 1e-6);

    // The loop above has read to the end, so this rewind starts from an exhausted decoder.
    ASSERT_TRUE(decoder.Rewind());
    ASSERT_TRUE(decoder.Next(rgba, at));
    EXPECT_NEAR(at, 0.0, 1e-9) << "a rewind starts over";
}

TEST(VideoPlayer, ShowsTheFirstFrameThenPlaysPausesAndHoldsTheLast) {
    VideoWorld w;
    ASSERT_TRUE(w.player->IsPrepared());
    // A missing sprite becomes a failed comparison here instead of a null dereference.
    ASSERT_EQ(w.image->m_sprite ? w.image->m_sprite->texture : nullptr, w.player->GetTexture());
    w.rt.RunFrames(10);
    EXPECT_EQ(w.Shown(), 'r') << "unplayed, the first frame stands";
    EXPECT_EQ(w.player->FrameIndex(), 0);

    w.player->Play();
    w.rt.RunFrames(20);  // 0.625 s
    // Frame 6 covers 0.6 to 0.7 s, and green covers frames 5 to 9.
    EXPECT_EQ(w.player->FrameIndex(), 6);
    EXPECT_EQ(w.Shown(), 'g');

    w.player->Pause();
    w.rt.RunFrames(30);
    EXPECT_EQ(w.player->FrameIndex(), 6) << "paused, the picture holds";

    // Set through a static call, not on this world's runtime; the frames further down need it back
    // at 1 to move the video on.
    Time::SetTimeScale(0.f);
    w.player->Play();
    w.rt.RunFrames(30);
    EXPECT_EQ(w.player->FrameIndex(), 6) << "game time frozen, the picture holds";
    Time::SetTimeScale(1.f);

    // 0.625 s were already played and 40 frames add 1.25 s. The sum of 1.875 s is past the end, so
    // the time has to be held at the duration.
    w.rt.RunFrames(40);  // past the end (1.5 s)
    EXPECT_FALSE(w.player->IsPlaying());
    EXPECT_EQ(w.player->FrameIndex(), 14);
    EXPECT_EQ(w.Shown(), 'b') << "the last frame holds";
    EXPECT_NEAR(w.player->Time(), 1.5, 1e-6);

    // No frame runs before the checks, so Play itself must rewind and show frame 0.
    w.player->Play();
    EXPECT_EQ(w.player->FrameIndex(), 0) << "playing an ended video starts over";
    EXPECT_EQ(w.Shown(), 'r');
}

TEST(VideoPlayer, LoopsBackToTheStartEvenAcrossALongFrame) {
    VideoWorld w(true);
    w.player->Play();
    w.rt.RunFrames(50);  // 1.5625 s: just into the second pass
    EXPECT_TRUE(w.player->IsPlaying());
    EXPECT_EQ(w.player->FrameIndex(), 0);
    EXPECT_NEAR(w.player->Time(), 0.0625, 1e-6);
    EXPECT_EQ(w.Shown(), 'r');

    w.player->Advance(3.5);  // 0.0625 -> 3.5625: two whole passes and then some
    // 3.5625 - 2 x 1.5 = 0.5625, which is frame 5, the first green one. Taking the duration off
    // just once would leave 2.0625, still past the end.
    EXPECT_NEAR(w.player->Time(), 0.5625, 1e-6);
    EXPECT_EQ(w.player->FrameIndex(), 5);
    EXPECT_EQ(w.Shown(), 'g');
}

TEST(VideoPlayer, PlaysOntoAMeshThroughItsOwnMaterial) {
    Runtime rt;
    auto shared = Material::Create({1.f, 1.f, 1.f, 1.f});
    SceneObject* a = rt.CreateObject("Screen A");
    SceneObject* b = rt.CreateObject("Screen B");
    auto* renderer = a->AddComponent<MeshRenderer>(shared);
    b->AddComponent<MeshRenderer>(shared);
    a->SetActive(false);
    auto* player = a->AddComponent<VideoPlayer>();
    player->m_path = STEPS;
    a->SetActive(true);
    ASSERT_TRUE(player->IsPrepared());
    // The material is fetched from the renderer again because the player gives it one of its own;
    // a texture set on the shared material would also show on Screen B.
    EXPECT_EQ(renderer->GetMaterial()->m_texture, player->GetTexture());
    EXPECT_EQ(shared->m_texture, nullptr) << "the other mesh sharing the material shows no video";
    player->Play();
    player->Advance(0.55);
    EXPECT_EQ(Hue(*renderer->GetMaterial()->m_texture), 'g');
}

TEST(VideoPlayer, AFileThatDoesNotOpenLogsAndLeavesTheImageAlone) {
    const std::filesystem::path notVideo = std::filesystem::temp_directory_path() / "emberblade_not_a_video.mp4";
    std::ofstream(notVideo) << "this is text, not a video";
    for (const std::filesystem::path& path : {notVideo, std::filesystem::path("/nonexistent/clip.mp4")}) {
        // The capture must exist before the world, whose constructor already tries to open the
        // file.
        LogCapture log;
        VideoWorld w(false, path);
        EXPECT_FALSE(w.player->IsPrepared()) << path;
        EXPECT_EQ(w.image->m_sprite, nullptr) << path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "video")) << path;
        w.player->Play();
        w.rt.RunFrames(5);
        EXPECT_FALSE(w.player->IsPlaying()) << path;
    }
    std::filesystem::remove(notVideo);
}
