/*
 * Tests the video decoder by itself and the player that puts its pictures on an image or a mesh.
 * The first half plays a clip of three colour steps, so the colour on show tells how far playback
 * has come. The second half builds PNG and GIF data in memory, which lets a test choose the size,
 * the channels and even a false claim about them. Players are set up on an inactive object, since
 * activating it opens the file. After that, time moves by fixed frames or by direct calls to
 * Advance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include <stb_image_write.h>
#include <sys/stat.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"
#include "support/Files.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// A power of two is exact in binary, so adding up frames brings no rounding error: 20 frames are
// exactly 0.625 s.
constexpr float DT = 1.f / 32.f;

// 16x16 at 10 frames a second: red for 0.5 s, green for 0.5 s, blue for 0.5 s (15 frames), with a
// white band over the top 4 rows.
const std::filesystem::path STEPS = std::filesystem::path(EMBERBLADE_TEST_DIR) / "engine/video/rgb_steps.mp4";

// Samples the middle pixel, which lies clear of the white band. The limits are wide because
// compressed colours come back slightly off; white, grey and blends give '?'.
char Hue(const Texture& t) {
    auto c = t.GetPixel(t.Width() / 2, t.Height() / 2);
    if (c.r > 200 && c.g < 60 && c.b < 60) return 'r';
    if (c.g > 200 && c.r < 60 && c.b < 60) return 'g';
    if (c.b > 200 && c.r < 60 && c.g < 60) return 'b';
    return '?';
}

// Members are built in the order they are declared: the screen needs the runtime and the image
// needs the screen, so rt has to stay first.
struct VideoWorld {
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
    // Dereferences the player's texture, so it is meant for a clip that has opened.
    char Shown() const { return Hue(*player->GetTexture()); }
};

}  // namespace

// One letter per decoded frame builds a string that shows order, count and colour at once.
TEST(VideoDecoder, ReadsEveryFrameInOrderBottomRowFirst) {
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(STEPS));
    EXPECT_EQ(decoder.Width(), 16);
    EXPECT_EQ(decoder.Height(), 16);
    EXPECT_NEAR(decoder.FrameDuration(), 0.1, 1e-9);
    EXPECT_NEAR(decoder.Duration(), 1.5, 1e-6);
    VideoFrame frame;
    std::string hues;
    std::vector<double> times;
    while (decoder.Next(frame)) {
        ASSERT_EQ(frame.width, 16);
        ASSERT_EQ(frame.height, 16);
        ASSERT_EQ(frame.rgba.size(), 16u * 16u * 4u);
        auto t = Texture::FromRGBA(16, 16, frame.rgba.data());
        hues += Hue(*t);
        // Texture row 0 is the bottom one, so the white band from the top of the file must turn up
        // in row 15.
        EXPECT_GT(t->GetPixel(8, 15).g, 200) << "the file's top row is the texture's last";
        EXPECT_GT(t->GetPixel(8, 15).b, 200);
        // The smallest channel being dark rules out white whatever the frame's hue, so one check
        // serves for red, green and blue alike.
        EXPECT_LT(std::min(t->GetPixel(8, 0).r, std::min(t->GetPixel(8, 0).g, t->GetPixel(8, 0).b)), 60);
        times.push_back(frame.seconds);
    }
    EXPECT_EQ(hues, "rrrrrgggggbbbbb");
    ASSERT_EQ(times.size(), 15u);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.1 * static_cast<double>(i), 1e-6);

    // The rewind comes after the decoder has run to its end, so it must also clear the finished
    // state.
    ASSERT_TRUE(decoder.Rewind());
    ASSERT_TRUE(decoder.Next(frame));
    EXPECT_NEAR(frame.seconds, 0.0, 1e-9) << "a rewind starts over";
    EXPECT_FALSE(decoder.Failed());
}

TEST(VideoPlayer, ShowsTheFirstFrameThenPlaysPausesAndHoldsTheLast) {
    VideoWorld w;
    ASSERT_TRUE(w.player->IsPrepared());
    // The conditional turns a missing sprite into a failed comparison instead of a crash.
    ASSERT_EQ(w.image->m_sprite ? w.image->m_sprite->texture : nullptr, w.player->GetTexture());
    w.rt.RunFrames(10);
    EXPECT_EQ(w.Shown(), 'r') << "unplayed, the first frame stands";
    EXPECT_EQ(w.player->FrameIndex(), 0);

    w.player->Play();
    w.rt.RunFrames(20);  // 0.625 s
    // 0.625 s at 10 frames a second is 6.25, so frame 6 is showing; green covers frames 5 to 9.
    EXPECT_EQ(w.player->FrameIndex(), 6);
    EXPECT_EQ(w.Shown(), 'g');

    w.player->Pause();
    w.rt.RunFrames(30);
    EXPECT_EQ(w.player->FrameIndex(), 6) << "paused, the picture holds";

    // The time scale is global, so it must be back at 1 before the clip can go on, and for later
    // tests too.
    Time::SetTimeScale(0.f);
    w.player->Play();
    w.rt.RunFrames(30);
    EXPECT_EQ(w.player->FrameIndex(), 6) << "game time frozen, the picture holds";
    Time::SetTimeScale(1.f);

    // 40 frames add 1.25 s to the 0.625 s already played, giving 1.875 s. Time must stop at 1.5
    // rather than run on.
    w.rt.RunFrames(40);  // past the end (1.5 s)
    EXPECT_FALSE(w.player->IsPlaying());
    EXPECT_EQ(w.player->FrameIndex(), 14);
    EXPECT_EQ(w.Shown(), 'b') << "the last frame holds";
    EXPECT_NEAR(w.player->Time(), 1.5, 1e-6);

    // No frame is stepped after this call: Play itself has to go back and show the first picture.
    w.player->Play();
    EXPECT_EQ(w.player->FrameIndex(), 0) << "playing an ended video starts over";
    EXPECT_EQ(w.Shown(), 'r');
}

TEST(VideoPlayer, LoopsBackToTheStartEvenAcrossALongFrame) {
    VideoWorld w(true);
    w.player->Play();
    // 1.5625 - 1.5 leaves 0.0625 s in the second pass. The remainder is kept, as restarting from
    // zero would make a looping clip drift.
    w.rt.RunFrames(50);  // 1.5625 s: just into the second pass
    EXPECT_TRUE(w.player->IsPlaying());
    EXPECT_EQ(w.player->FrameIndex(), 0);
    EXPECT_NEAR(w.player->Time(), 0.0625, 1e-6);
    EXPECT_EQ(w.Shown(), 'r');

    // One step can cross the end more than once: 3.5625 - 2 * 1.5 = 0.5625 s, which is frame 5,
    // the first green one.
    w.player->Advance(3.5);  // 0.0625 -> 3.5625: two whole passes and then some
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
    // Switched off before the player is added, so that the path is in place when activation opens
    // the clip.
    a->SetActive(false);
    auto* player = a->AddComponent<VideoPlayer>();
    player->m_path = STEPS;
    a->SetActive(true);
    ASSERT_TRUE(player->IsPrepared());
    // The renderer must by now hold a material other than the shared one, or the picture would
    // appear on Screen B as well.
    EXPECT_EQ(renderer->GetMaterial()->m_texture, player->GetTexture());
    EXPECT_EQ(shared->m_texture, nullptr) << "the other mesh sharing the material shows no video";
    player->Play();
    // Just past 0.5 s, where red turns to green.
    player->Advance(0.55);
    EXPECT_EQ(Hue(*renderer->GetMaterial()->m_texture), 'g');
}

TEST(VideoPlayer, AFileThatDoesNotOpenLogsAndLeavesTheImageAlone) {
    const std::filesystem::path notVideo = std::filesystem::temp_directory_path() / "emberblade_not_a_video.mp4";
    std::ofstream(notVideo) << "this is text, not a video";
    // Two ways to fail: a file that opens but holds no video, and a path that doesn't exist.
    for (const std::filesystem::path& path : {notVideo, std::filesystem::path("/nonexistent/clip.mp4")}) {
        // The capture has to exist before the world, because the clip is opened, and the error
        // logged, inside the world's constructor.
        LogCapture log;
        VideoWorld w(false, path);
        EXPECT_FALSE(w.player->IsPrepared()) << path;
        EXPECT_EQ(w.image->m_sprite, nullptr) << path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "video")) << path;
        // Play on a clip that never opened must leave the player stopped.
        w.player->Play();
        w.rt.RunFrames(5);
        EXPECT_FALSE(w.player->IsPlaying()) << path;
    }
    std::filesystem::remove(notVideo);
}

// --- crafted clips: pictures whose size or pixel format changes, oversized pictures, hostile files

namespace {

// One picture of a stream of PNG files back to back, which FFmpeg reads as a clip at 25 frames a
// second; each picture keeps its own size and pixel layout (1 = grey, 3 = RGB, 4 = RGBA).
struct Picture {
    int width, height, channels;
    uint8_t value[4];
};

// Fills the picture with one colour. Just the first `channels` bytes of value are used, so a grey
// picture ignores the other three.
std::string Png(const Picture& p) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < p.width * p.height; ++i) pixels.insert(pixels.end(), p.value, p.value + p.channels);
    std::string out;
    // The encoder hands its bytes to a callback; the string travels as the context pointer and
    // grows by whatever arrives. Rows are packed, so the stride is width * channels.
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                           &out, p.width, p.height, p.channels, pixels.data(), p.width * p.channels);
    return out;
}

// No container and no separators: each PNG marks its own end, and the next one starts right after
// it.
std::string Clip(const std::vector<Picture>& pictures) {
    std::string out;
    for (const Picture& p : pictures) out += Png(p);
    return out;
}

// The checksum that PNG chunks carry, worked out bit by bit. The term 0u - (crc & 1u) is all ones
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    // Reading as unsigned char matters: a negative char would spread its sign over the upper bits
    // of crc.
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first: 2100 is 0x0834 and becomes 00 00 08 34.
std::string BigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers type and data. A wrong checksum
// could get the file refused for a reason other than the one under test.
std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A PNG header claiming width x height RGBA, with a few bytes of picture data: tiny on disk, huge decoded.
std::string PngClaiming(uint32_t width, uint32_t height) {
    // The explicit length keeps the zero bytes; built from a bare literal, the string would stop
    // at the first of them.
    const std::string ihdr = BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);  // zlib of one zero byte
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", "");
}

// A 35-byte GIF whose screen and only image claim width x height.
std::string GifClaiming(uint16_t width, uint16_t height) {
    // GIF puts the low byte first, the reverse of PNG: 5000 is 0x1388 and becomes 88 13.
    auto le = [](uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    return "GIF89a" + le(width) + le(height) + std::string("\x80\x00\x00", 3) + std::string(6, '\0') + "," + le(0) + le(0) +
           le(width) + le(height) + std::string("\x00\x02\x02\x44\x01\x00;", 7);
}

uint8_t Channel(const Texture& t, int c) { return t.GetPixel(t.Width() / 2, t.Height() / 2)[c]; }

}  // namespace

// The sizes go up and down and the channel counts vary, so a buffer or converter kept from an
// earlier picture gives a wrong size or colour somewhere in the row.
TEST(VideoDecoder, FollowsPicturesThatChangeSizeOrPixelFormatMidStream) {
    const std::vector<Picture> pictures = {
        {16, 16, 3, {250, 0, 0, 0}},      // RGB
        {24, 8, 4, {0, 250, 0, 255}},     // larger, RGBA
        {16, 16, 1, {128, 0, 0, 0}},      // grey
        {32, 32, 3, {0, 0, 250, 0}},      // RGB again, larger still
        {13, 7, 3, {250, 0, 0, 0}},       // rows of odd length: the converter must not write past them
        {1, 1, 4, {0, 250, 0, 255}},
    };
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.OpenBytes(Clip(pictures), "steps.png"));
    VideoFrame frame;
    for (const Picture& p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height) + "x" + std::to_string(p.channels));
        // The same frame object is reused throughout, so its buffer has to shrink as well as grow.
        ASSERT_TRUE(decoder.Next(frame));
        ASSERT_EQ(frame.width, p.width);
        ASSERT_EQ(frame.height, p.height);
        ASSERT_EQ(frame.rgba.size(), static_cast<size_t>(p.width * p.height * 4));
        auto t = Texture::FromRGBA(frame.width, frame.height, frame.rgba.data());
        for (int c = 0; c < 3; ++c) {
            // A grey picture has one value, which must come out in red, green and blue alike.
            const int want = p.channels == 1 ? p.value[0] : p.value[c];
            EXPECT_NEAR(Channel(*t, c), want, 8) << "channel " << c;
        }
    }
    EXPECT_FALSE(decoder.Next(frame));
    // Next returns false both at the end and on an error; Failed tells the two apart.
    EXPECT_FALSE(decoder.Failed());
}

TEST(VideoPlayer, APictureOfANewSizeResizesTheTextureInsteadOfStoppingTheGame) {
    testsupport::TempDir dir;
    const auto path = dir.Path() / "steps.png";
    testsupport::WriteFile(path, Clip({{16, 16, 3, {250, 0, 0, 0}}, {40, 20, 3, {0, 250, 0, 0}}, {8, 8, 1, {250, 0, 0, 0}}}));
    LogCapture log;
    VideoWorld w(false, path);
    ASSERT_TRUE(w.player->IsPrepared());
    // Held from before playback, so the checks below prove that this very texture is resized, not
    // replaced by another.
    const auto texture = w.player->GetTexture();
    w.player->Play();
    // A picture lasts 0.04 s, and 0.05 / 0.04 = 1.25 gives index 1. The next call brings the time
    // to 0.09 s, index 2.
    w.player->Advance(0.05);  // 25 frames a second: the second picture
    EXPECT_EQ(w.player->FrameIndex(), 1);
    EXPECT_EQ(texture->Width(), 40);
    EXPECT_EQ(texture->Height(), 20);
    EXPECT_EQ(w.Shown(), 'g');
    w.player->Advance(0.04);
    EXPECT_EQ(texture->Width(), 8);
    EXPECT_EQ(w.player->GetTexture(), texture) << "the image keeps its texture";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(VideoPlayer, AClipThatStopsDecodingStopsItsPlayerWithOneError) {
    testsupport::TempDir dir;
    const auto path = dir.Path() / "broken.png";
    // The third picture is wider than a clip may be.
    testsupport::WriteFile(path, Clip({{16, 16, 3, {250, 0, 0, 0}}, {16, 16, 3, {0, 250, 0, 0}}, {5000, 1, 3, {0, 0, 250, 0}},
                                       {16, 16, 3, {0, 0, 250, 0}}}));
    LogCapture log;
    // Looping is on, so a player that took the failure for the normal end would start over and
    // keep playing.
    VideoWorld w(true, path);
    ASSERT_TRUE(w.player->IsPrepared());
    w.player->Play();
    // 1.25 s is far beyond 0.08 s, when the third picture is due, which leaves many frames in
    // which a repeated error would show in the count.
    w.rt.RunFrames(40);
    EXPECT_FALSE(w.player->IsPlaying());
    EXPECT_TRUE(w.player->Failed());
    EXPECT_EQ(w.Shown(), 'g') << "the last good picture stays";
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "5000x1"));
    w.player->Play();  // a broken clip does not start again
    w.rt.RunFrames(5);
    EXPECT_FALSE(w.player->IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(VideoDecoder, RefusesPicturesLargerThanTheCapBeforeDecodingThem) {
    const struct {
        const char* name;
        std::string bytes;
        const char* errorHas;
    } cases[] = {
        {"huge.gif", GifClaiming(16000, 16000), "16000x16000"},
        {"wide.gif", GifClaiming(5000, 2), "5000x2"},
        {"huge.png", PngClaiming(16000, 16000), ""},
        {"over the area.png", PngClaiming(2100, 2100), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        VideoDecoder decoder;
        VideoFrame frame;
        // The refusal may come while opening or at the first picture; either one satisfies the
        // test.
        EXPECT_FALSE(decoder.OpenBytes(c.bytes, c.name) && decoder.Next(frame));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.name));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.errorHas));
    }
    // At the cap a picture still plays.
    VideoDecoder decoder;
    // 2048 x 2048 is 4194304 pixels and must play, while 2100 x 2100, at 4410000, is refused
    // above.
    ASSERT_TRUE(decoder.OpenBytes(Png({2048, 2048, 1, {7, 0, 0, 0}}), "cap.png"));
    VideoFrame frame;
    ASSERT_TRUE(decoder.Next(frame));
    EXPECT_EQ(frame.width, 2048);
}

TEST(VideoDecoder, OpensOnlyRegularFilesOfAPlayedFormatUpToTheCap) {
    testsupport::TempDir dir;
    const auto fifo = dir.Path() / "fifo.mp4";
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link's target is an endless device, so the file type has to be judged after following
    // the link.
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero.mp4");
    std::filesystem::create_directory(dir.Path() / "folder.mp4");
    {
        // Seeking to the cap and writing one byte makes a file one byte over it without writing
        // the rest. The inner scope closes the stream, so the size is final before the decoder
        // looks.
        std::ofstream big(dir.Path() / "big.mp4", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(file_caps::CLIP));
        big.put('\0');
    }
    // A playlist would have FFmpeg open other files or addresses.
    testsupport::WriteFile(dir.Path() / "list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.5,\n" + STEPS.string() + "\n#EXT-X-ENDLIST\n");
    testsupport::WriteFile(dir.Path() / "list.ffconcat", "ffconcat version 1.0\nfile '" + STEPS.string() + "'\n");
    const struct {
        const char* name;
        const char* errorHas;
    } cases[] = {
        {"fifo.mp4", "not a regular file"},
        {"zero.mp4", "not a regular file"},
        {"folder.mp4", "folder"},
        {"big.mp4", "larger than"},
        {"missing.mp4", "No such file"},
        {"list.m3u8", "not a video format"},
        {"list.ffconcat", "not a video format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        VideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(dir.Path() / c.name));
        // Exactly one error per refusal: a second message for the same file would fail here too.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.name));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.errorHas));
    }
}
