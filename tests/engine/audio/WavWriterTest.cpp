// The WAV writer behind audio recordings: a whole, readable file after every append, samples
// clamped and rounded, and anything but a regular file refused without blocking.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/Wav.h"

namespace {

// The writer stays open throughout, so each read through the path sees what is on disk before any
// destructor could finish the file.
TEST(WavWriter, TheFileIsAWholeWavAfterEveryAppend) {
    testsupport::TempDir dir;
    const auto path = dir.Path() / "out.wav";
    engine::WavWriter writer(path, 2, 44100);
    ASSERT_EQ(writer.Error(), "");
    testsupport::Wav empty = testsupport::ParseWav(testsupport::ReadFile(path));
    ASSERT_TRUE(empty.ok) << empty.why;
    EXPECT_TRUE(empty.left.empty());

    // Samples interleave left and right and Append counts frames, so these four floats are two
    // frames whose left samples are 0.5 and 2.
    const float first[] = {0.5f, -0.5f, 2.f, -2.f};  // past the range is clamped
    ASSERT_TRUE(writer.Append(first, 2));
    testsupport::Wav w = testsupport::ParseWav(testsupport::ReadFile(path));
    ASSERT_TRUE(w.ok) << w.why;
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.frequency, 44100);
    ASSERT_EQ(w.left.size(), 2u);
    EXPECT_NEAR(w.left[0], 0.5f, 1e-4f);
    // 2 clamps to 1 and is stored as 32767, which reads back over 32768. The tolerance is far
    // below one 16-bit step, about 3e-5.
    EXPECT_NEAR(w.left[1], 32767.f / 32768.f, 1e-6f);

    const float second[] = {-1.f, 0.f};
    ASSERT_TRUE(writer.Append(second, 1));
    w = testsupport::ParseWav(testsupport::ReadFile(path));
    ASSERT_TRUE(w.ok) << w.why;
    ASSERT_EQ(w.left.size(), 3u);
    // Full scale is symmetric: -1 gives -32767, not -32768.
    EXPECT_NEAR(w.left[2], -32767.f / 32768.f, 1e-6f);
    EXPECT_EQ(writer.Frames(), 3u);
}

TEST(WavWriter, OnlyARegularFileIsWritten) {
    testsupport::TempDir dir;
    const auto fifo = dir.Path() / "fifo";
    // Opening a fifo for writing normally waits for a reader, and none exists here, so a blocking
    // open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        const char* why;
    } cases[] = {{fifo, "not a regular file"}, {dir.Path(), "is a folder"}, {"/dev/null", "not a regular file"},
                 {dir.Path() / "no" / "such.wav", "No such file or directory"}};
    for (const Case& c : cases) {
        engine::WavWriter writer(c.path, 2, 44100);
        EXPECT_EQ(writer.Error(), c.path.string() + ": " + c.why);
        const float s[] = {0.f, 0.f};
        EXPECT_FALSE(writer.Append(s, 1));
    }
}

// The headless device hands every buffer it mixes to its tap, and nothing while paused.
TEST(WavWriter, TheHeadlessDeviceTapSeesEveryMixedFrame) {
    engine::AudioMixEngine engine;
    engine::HeadlessAudioDevice device(engine);
    uint64_t tapped = 0;
    device.SetTap([&](const float*, int frames) { tapped += static_cast<uint64_t>(frames); });
    for (int i = 0; i < 10; ++i) device.Advance(1.f / 60.f);
    device.SetPaused(true);
    device.Advance(1.f);
    EXPECT_EQ(tapped, device.FramesMixed());
    // Ten steps of 1/60 s at 44100 Hz give 735 frames each; the paused second would have added
    // 44100 more.
    EXPECT_EQ(tapped, 7350u);
}

}  // namespace
