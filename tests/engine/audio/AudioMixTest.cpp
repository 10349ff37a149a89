/*
 * Checks the path of a sound from clip to output buffer: the mix engine reads clips through voices
 * into interleaved stereo, mixer groups set the gain of the buses, and sources start and steer
 * voices as frames are stepped. Engine tests call Mix by hand, so an index in the buffer names an
 * exact output frame; source tests step a Runtime that mixes headless. The signals are picked to
 * be read back as numbers: a constant shows the gain, a ramp shows which clip frame was read. Some
 * tests add a mixing or clip-building thread, and there the order of opening, waiting and joining
 * matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <stdexcept>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

constexpr int RATE = AudioClip::FREQUENCY;

// The frame count is per channel, so a stereo clip of 10 frames holds 20 samples.
AudioClipPtr Constant(float value, uint64_t frames, int channels = 1) {
    return AudioClip::FromFloat("const", channels, std::vector<float>(frames * static_cast<uint64_t>(channels), value));
}

// A rising ramp 0, 1, 2, … so the mixed value tells which clip frame was read.
AudioClipPtr Ramp(uint64_t frames, float scale) {
    std::vector<float> s(frames);
    for (uint64_t i = 0; i < frames; ++i) s[i] = static_cast<float>(i) * scale;
    return AudioClip::FromFloat("ramp", 1, std::move(s));
}

// An empty buffer gives 0. A NaN compares false and leaves the peak as it was, so a test about
// non-finite samples has to look at them one by one.
float Peak(const std::vector<float>& buffer) {
    float p = 0;
    for (float v : buffer) p = std::max(p, std::abs(v));
    return p;
}

// Two floats a frame, left then right: the left sample of output frame n is at index n * 2.
std::vector<float> MixFrames(AudioMixEngine& engine, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    engine.Mix(out.data(), frames);
    return out;
}

// Frames mixed in blocks of `block` until the voice ends.
uint64_t FramesUntilEnd(AudioMixEngine& engine, VoiceId id, int block) {
    uint64_t total = 0;
    std::vector<float> out(static_cast<size_t>(block) * 2);
    // The ten-second cap ends the loop for a voice that would not end by itself, such as a looping
    // one. The result is a multiple of the block size, so exact counts need a block of 1 or one
    // that divides the remainder.
    while (engine.Status(id).active && total < 10u * RATE) {
        engine.Mix(out.data(), block);
        total += static_cast<uint64_t>(block);
    }
    return total;
}

}  // namespace

TEST(AudioClip, ConvertsInt16AndRejectsBadShapes) {
    // Samples are divided by 32768: the lowest value becomes exactly -1, 16384 becomes 0.5 and
    // 32767 stays just under 1. Four samples on two channels make two frames.
    const int16_t pcm[] = {-32768, 0, 16384, 32767};
    auto stereo = AudioClip::FromInt16("s", 2, pcm);
    EXPECT_EQ(stereo->Frames(), 2u);
    const std::vector<float> s = stereo->ToFloat();
    EXPECT_FLOAT_EQ(s[0], -1.f);
    EXPECT_FLOAT_EQ(s[2], 0.5f);
    EXPECT_LT(s[3], 1.f);
    EXPECT_NEAR(AudioClip::FromFloat("m", 1, std::vector<float>(RATE * 2))->Length(), 2.f, 1e-6);

    // Six samples would divide evenly by three, so it is the channel count that is refused; the
    // next line has a valid count but half a frame left over.
    EXPECT_THROW(AudioClip::FromFloat("x", 3, std::vector<float>(6)), std::invalid_argument);
    EXPECT_THROW(AudioClip::FromFloat("x", 2, std::vector<float>(5)), std::invalid_argument);
    // The exception comes out of Deferred itself, so a bad shape is reported to the caller and not
    // later from the builder.
    EXPECT_THROW(AudioClip::Deferred("x", 3, 2, [] { return std::vector<float>(6); }), std::invalid_argument);
}

TEST(AudioClip, Int16StorageRoundsToTheNearestStepAndClamps) {
    constexpr float STEP = 1.f / 32768;
    struct Case {
        float in, out;
    };
    // Values are rounded to the nearest of the 16-bit steps: 0.6 of a step becomes one, 0.4
    // becomes none, 100.4 becomes 100. Full scale upwards ends at 32767 steps, one short of 1.0,
    // while -1.0 is reached exactly. NaN is stored as silence.
    const Case cases[] = {
        {0.5f, 0.5f},          {-1.f, -1.f},          {1.f, 32767 * STEP},   {2.f, 32767 * STEP},
        {-3.f, -1.f},          {0.6f * STEP, STEP},   {-0.6f * STEP, -STEP}, {0.4f * STEP, 0.f},
        {std::nanf(""), 0.f},  {-INFINITY, -1.f},     {100.4f * STEP, 100 * STEP},
    };
    std::vector<float> in;
    for (const Case& c : cases) in.push_back(c.in);
    // Both ways into the compact storage, samples handed over and samples built later, must round
    // alike. The builder owns a copy of the input.
    const AudioClipPtr clips[] = {
        AudioClip::FromFloat("made", 1, in, AudioClip::Storage::Int16),
        AudioClip::Deferred("built", 1, in.size(), [in] { return in; }, AudioClip::Storage::Int16),
    };
    for (const AudioClipPtr& clip : clips) {
        SCOPED_TRACE(clip->Name());
        const std::vector<float> out = clip->ToFloat();
        EXPECT_EQ(clip->SampleStorage(), AudioClip::Storage::Int16);
        // A compact clip has no float data, so code that reads samples directly must choose by
        // storage.
        EXPECT_EQ(clip->FloatData(), nullptr);
        ASSERT_NE(clip->Int16Data(), nullptr);
        ASSERT_EQ(out.size(), std::size(cases));
        // Exact comparison works because the expected values are whole multiples of 1/32768, which
        // a float holds without rounding.
        for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], cases[i].out) << "in " << cases[i].in;
    }
}

// The 16-bit path of the mixer against the float one, on the same sound: a fault in reading the
// compact samples (scale, channel order, the frame after a loop's wrap) shows as a difference far
// above the rounding.
TEST(AudioMixEngine, A16BitClipMixesLikeItsFloatTwin) {
    // Six blocks of 441 frames with a delay of 37 leave 2609 frames to play. At pitch 1 the clip
    // is over after 1000 of them, so a looping voice wraps twice and a plain one ends in the third
    // block; at pitch 1.5 the plain voice is over before the gain change.
    constexpr uint64_t FRAMES = 1000;
    for (int channels : {1, 2})
        for (float pitch : {1.f, 1.5f})
            for (bool loop : {false, true}) {
                SCOPED_TRACE(testing::Message() << channels << " channels, pitch " << pitch << (loop ? ", looping" : ""));
                std::vector<float> samples(FRAMES * static_cast<uint64_t>(channels));
                // Each channel gets its own frequency and phase, so that swapped or mixed-up
                // channels do not cancel out in the comparison.
                for (uint64_t f = 0; f < FRAMES; ++f)
                    for (int c = 0; c < channels; ++c)
                        samples[f * static_cast<uint64_t>(channels) + static_cast<uint64_t>(c)] =
                            0.8f * std::sin(static_cast<float>(f) * (0.013f + 0.031f * static_cast<float>(c)) + static_cast<float>(c));
                const AudioClipPtr wide = AudioClip::FromFloat("float", channels, samples);
                const AudioClipPtr compact = AudioClip::FromFloat("int16", channels, samples, AudioClip::Storage::Int16);
                AudioMixEngine a, b;
                const VoiceSettings settings{.volume = 0.9f, .pitch = pitch, .loop = loop};
                // The delay of 37 makes the clip begin inside the first block and not on its edge.
                const VoiceId ia = a.Start(wide, settings, 37), ib = b.Start(compact, settings, 37);
                float worst = 0.f, loudest = 0.f;
                for (int block = 0; block < 6; ++block) {
                    if (block == 2) {  // a gain ramp too
                        a.Change(ia, VoiceSettings{.volume = 0.5f, .pitch = pitch, .loop = loop});
                        b.Change(ib, VoiceSettings{.volume = 0.5f, .pitch = pitch, .loop = loop});
                    }
                    const std::vector<float> x = MixFrames(a, 441), y = MixFrames(b, 441);
                    for (size_t i = 0; i < x.size(); ++i) {
                        worst = std::max(worst, std::abs(x[i] - y[i]));
                        loudest = std::max(loudest, std::abs(x[i]));
                    }
                    EXPECT_EQ(a.Status(ia).active, b.Status(ib).active) << "block " << block;
                }
                // Rounding moves a sample by at most half a step, and the volume makes that
                // smaller, so one whole step leaves room for float arithmetic and still exposes a
                // wrong scale or frame.
                EXPECT_LE(worst, 1.f / 32768);
                EXPECT_GT(loudest, 0.3f);  // it did play
                EXPECT_EQ(a.Status(ia).active, loop);
            }
}

TEST(AudioMixEngine, MonoGoesToBothSidesAndStereoKeepsItsSides) {
    AudioMixEngine engine;
    // Clip 0.5 times volume 0.5 is 0.25, and a mono clip reaches both sides with that full gain,
    // not split between them.
    engine.Start(Constant(0.5f, 1000), VoiceSettings{.volume = 0.5f});
    auto out = MixFrames(engine, 10);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);

    AudioMixEngine stereo;
    stereo.Start(AudioClip::FromFloat("lr", 2, {0.1f, -0.2f, 0.1f, -0.2f, 0.1f, -0.2f}), {});
    out = MixFrames(stereo, 2);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[1], -0.2f);
}

TEST(AudioMixEngine, VoicesAddUpAndALoudSumIsLimitedNotClipped) {
    AudioMixEngine engine;
    for (int i = 0; i < 3; ++i) engine.Start(Constant(0.3f, RATE), {});
    EXPECT_NEAR(MixFrames(engine, 4)[0], 0.9f, 1e-6);  // at the knee: the plain sum

    // A loud sine over the bed: it stays within full scale and keeps its shape (a clamp would
    // flatten every peak into a run of equal samples).
    std::vector<float> sine(RATE / 10);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.9f * std::sin(2.f * 3.14159265f * 440.f * static_cast<float>(i) / RATE);
    // With the sine the plain sum would peak near 1.8, so the limiter must act. Clip and buffer
    // are both 4,410 frames long, so the whole sine falls into this one buffer.
    engine.Start(AudioClip::FromFloat("sine", 1, std::move(sine)), {});
    const std::vector<float> loud = MixFrames(engine, RATE / 10);
    EXPECT_LE(Peak(loud), 1.f);
    int flat = 0;
    // Steps by two to compare left samples with left samples. Equal neighbours count only above
    // the knee, where a clamp would show; a few may occur at rounded peaks, hence the small
    // allowance.
    for (size_t i = 2; i < loud.size(); i += 2) flat += loud[i] == loud[i - 2] && std::abs(loud[i]) > AudioMixEngine::LIMIT_KNEE;
    EXPECT_LT(flat, 5);

    // Once the loud voice ends the gain comes back: within a second the bed is its plain sum again.
    MixFrames(engine, RATE / 2);
    // About 26,500 frames have been mixed by now, so the one-second bed voices are still playing.
    EXPECT_NEAR(MixFrames(engine, 4)[0], 0.9f, 0.01f);
}

TEST(AudioMixEngine, ANonFiniteSampleIsSilencedAndLeavesTheLimiterWorking) {
    AudioMixEngine engine;
    // This voice lasts just the eight frames of the first buffer. The second buffer then shows
    // whether the NaN stayed behind in the limiter's gain.
    engine.Start(Constant(std::nanf(""), 8), {});
    engine.Start(Constant(0.2f, RATE), {});
    for (float v : MixFrames(engine, 8)) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(MixFrames(engine, 4)[0], 0.2f, 1e-6);
}

TEST(AudioMixEngine, PitchScalesPlaybackTime) {
    struct Case {
        float pitch;
        uint64_t frames;  // frames of output until a 44,100-frame clip ends
    };
    // Output frames are clip frames divided by pitch: 44,100 / 1.5 = 29,400.
    for (Case c : {Case{1.f, 44100}, Case{2.f, 22050}, Case{0.5f, 88200}, Case{1.5f, 29400}}) {
        SCOPED_TRACE(c.pitch);
        AudioMixEngine engine;
        VoiceId id = engine.Start(Constant(0.1f, RATE), VoiceSettings{.pitch = c.pitch});
        // Block size 1 counts exactly.
        EXPECT_EQ(FramesUntilEnd(engine, id, 1), c.frames);
    }
}

TEST(AudioMixEngine, PitchResamplesBetweenFrames) {
    AudioMixEngine engine;
    // Clip frame i holds i / 100, so output frame 1 at half speed reads position 0.5 and gives
    // 0.005.
    engine.Start(Ramp(100, 1.f / 100), VoiceSettings{.pitch = 0.5f});
    auto out = MixFrames(engine, 4);
    // Reads 0, 0.5, 1, 1.5 clip frames: halfway values come from linear interpolation.
    EXPECT_NEAR(out[2], 0.005f, 1e-6);
    EXPECT_NEAR(out[6], 0.015f, 1e-6);

    AudioMixEngine fast;
    fast.Start(Ramp(100, 1.f / 100), VoiceSettings{.pitch = 2.f});
    out = MixFrames(fast, 3);
    EXPECT_NEAR(out[4], 0.04f, 1e-6);  // third output frame reads clip frame 4
}

TEST(AudioMixEngine, DelayedStartIsSilentThenPlaysTheClipFromItsStart) {
    AudioMixEngine engine;
    VoiceId id = engine.Start(Ramp(1000, 0.001f), {}, 441);
    EXPECT_TRUE(engine.Status(id).active);
    auto out = MixFrames(engine, 300);
    EXPECT_EQ(Peak(out), 0.f);
    // The delay counts down in output frames: 441 - 300 = 141.
    EXPECT_EQ(engine.Status(id).delay, 141u);
    // The rest of the delay takes 141 frames of this buffer and the clip the other 159. The last
    // frame therefore reads clip frame 158, and 841 are left for the count at the end.
    out = MixFrames(engine, 300);
    for (int i = 0; i < 141; ++i) ASSERT_EQ(out[static_cast<size_t>(i) * 2], 0.f) << i;
    // Frame 141 of this buffer is clip frame 0, then the ramp climbs.
    EXPECT_NEAR(out[142 * 2], 0.001f, 1e-6);
    EXPECT_NEAR(out[299 * 2], 0.158f, 1e-6);
    // The delay does not shorten the clip.
    EXPECT_EQ(FramesUntilEnd(engine, id, 1), 1000u - 159u);
}

TEST(AudioMixEngine, LoopWrapsAndStopEndsIt) {
    AudioMixEngine engine;
    VoiceId id = engine.Start(Ramp(10, 0.1f), VoiceSettings{.loop = true});
    auto out = MixFrames(engine, 25);
    EXPECT_NEAR(out[10 * 2], 0.f, 1e-6);  // wrapped to frame 0
    // Output frame 23 has wrapped twice over ten clip frames and reads frame 3, which holds 0.3.
    EXPECT_NEAR(out[23 * 2], 0.3f, 1e-6);
    EXPECT_TRUE(engine.Status(id).active);
    engine.Stop(id);
    // Stop takes effect at once, without a Mix in between.
    EXPECT_FALSE(engine.Status(id).active);
    EXPECT_EQ(Peak(MixFrames(engine, 10)), 0.f);
}

TEST(AudioMixEngine, PausedVoiceHoldsItsPlace) {
    AudioMixEngine engine;
    VoiceSettings s;
    VoiceId id = engine.Start(Ramp(100, 0.01f), s);
    MixFrames(engine, 10);
    s.paused = true;
    engine.Change(id, s);
    // The pause silences the very first sample of the next buffer; there is no fade that would
    // move the position past 10.
    EXPECT_EQ(Peak(MixFrames(engine, 50)), 0.f);
    EXPECT_DOUBLE_EQ(engine.Status(id).position, 10.0);
    s.paused = false;
    engine.Change(id, s);
    // Clip frame 10 holds 0.1, so nothing was skipped or replayed.
    EXPECT_NEAR(MixFrames(engine, 1)[0], 0.1f, 1e-6);
}

TEST(AudioMixEngine, StaleIdsDoNotReachANewVoiceInTheSameSlot) {
    AudioMixEngine engine;
    VoiceId first = engine.Start(Constant(0.2f, 5), {});
    MixFrames(engine, 10);  // ends
    VoiceId second = engine.Start(Constant(0.4f, 100), {});
    // The slot number is reused, so an id needs more than its slot to tell an old voice from the
    // new one. Without that, the Stop and Change below would hit the second voice.
    EXPECT_EQ(first.slot, second.slot);
    engine.Stop(first);
    EXPECT_FALSE(engine.Change(first, VoiceSettings{.volume = 0.f}));
    EXPECT_TRUE(engine.Status(second).active);
    EXPECT_FLOAT_EQ(MixFrames(engine, 1)[0], 0.4f);
}

TEST(AudioMixEngine, FullPoolRefusesInsteadOfStealing) {
    AudioMixEngine engine;
    // Nothing is mixed here, so no voice ends and no slot comes free while the pool fills.
    for (int i = 0; i < AudioMixEngine::MAX_VOICES; ++i) ASSERT_TRUE(engine.Start(Constant(0.f, 10), {}).Valid());
    EXPECT_FALSE(engine.Start(Constant(0.f, 10), {}).Valid());
    EXPECT_FALSE(engine.Start(nullptr, {}).Valid());
}

TEST(AudioMixEngine, BusGainChangesRampOverOneBufferThenHold) {
    AudioMixEngine engine;
    engine.Start(Constant(1.f, 10000), VoiceSettings{.bus = 3});
    MixFrames(engine, 100);
    // The new gain is reached across the next buffer, not at its start: of 100 frames the first is
    // still near full and the last has about a hundredth left. A jump would be heard as a click.
    engine.SetBusGain(3, 0.f);
    auto out = MixFrames(engine, 100);
    EXPECT_GT(out[0], 0.9f);
    EXPECT_LT(out[99 * 2], 0.02f);
    EXPECT_EQ(Peak(MixFrames(engine, 100)), 0.f);
}

// Frame-thread starts and stops race the mixing thread; run under the sanitizer build this
// catches a clip freed while a buffer still reads it.
TEST(AudioMixEngine, MixingThreadAndFrameThreadShareVoicesSafely) {
    AudioMixEngine engine;
    std::atomic<bool> stop{false};
    std::thread mixer([&] {
        std::vector<float> out(512 * 2);
        while (!stop) engine.Mix(out.data(), 512);
    });
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 256 to 640 frames around the mixer's block of 512, so some voices end
        // within their first buffer and others cross into a second. Every third round loops, and
        // those of them that are not stopped stay until StopAll.
        VoiceId id = engine.Start(Constant(0.01f, 256 + static_cast<uint64_t>(round % 7) * 64), VoiceSettings{.loop = round % 3 == 0});
        if (round % 2) engine.Stop(id);
        // Gives up the clips of ended voices on this thread while the other may be mixing, which
        // is the overlap this test is after.
        engine.ReleaseFinished();
    }
    engine.StopAll();
    stop = true;
    // The thread uses the engine and the flag by reference, so it has to be joined before either
    // leaves scope.
    mixer.join();
    EXPECT_EQ(engine.ActiveVoices(), 0);
}

// ------------------------------------------------------------------ clips built in the background

namespace {

// A deferred ramp 1, 2, 3, … × scale whose builder waits for the test to open the gate.
struct GatedClip {
    // Declared before the clip so that it is destroyed after it: the builder waits on this latch.
    std::latch gate{1};
    AudioClipPtr clip;
    explicit GatedClip(uint64_t frames, float scale = 0.001f) {
        // The builder keeps a pointer to this object, so a GatedClip must stay where it was made;
        // the latch, which cannot be copied or moved, enforces that.
        clip = AudioClip::Deferred("gated", 1, frames, [this, frames, scale] {
            gate.wait();
            std::vector<float> s(frames);
            // Starts at 1 and not 0, so that the first clip frame can be told from silence.
            for (uint64_t i = 0; i < frames; ++i) s[i] = static_cast<float>(i + 1) * scale;
            return s;
        });
    }
    ~GatedClip() { Open(); }  // before `clip` goes: its destructor joins the builder
    void Open() {
        // A latch must not be counted below zero, and the destructor calls Open again after a test
        // has done so. Check and countdown are two steps, so calls must not overlap; the test that
        // opens from a thread joins it first.
        if (!gate.try_wait()) gate.count_down();
    }
};

}  // namespace

TEST(DeferredAudioClip, MixesSilenceUntilBuiltThenPlaysFromItsFirstFrame) {
    GatedClip gated(1000);
    ASSERT_EQ(gated.clip->Frames(), 1000u);
    EXPECT_FALSE(gated.clip->Ready());
    AudioMixEngine engine;
    VoiceId id = engine.Start(gated.clip, VoiceSettings{.loop = true}, 5);
    ASSERT_TRUE(id.Valid());
    // 1,764 frames, more than the delay and the whole clip together, so a voice that had moved
    // would show it in its delay or position.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Peak(MixFrames(engine, 441)), 0.f);
    // Held where it started: neither the delay nor the position moved.
    EXPECT_TRUE(engine.Status(id).active);
    EXPECT_EQ(engine.Status(id).delay, 5u);
    EXPECT_EQ(engine.Status(id).position, 0.0);

    gated.Open();
    // Opening the gate only lets the builder go on; without this wait the next buffer could still
    // be silent.
    gated.clip->Wait();
    EXPECT_TRUE(gated.clip->Ready());
    auto out = MixFrames(engine, 8);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[static_cast<size_t>(i) * 2], 0.f) << i;
    // The five delay frames come first, then clip frame 0 with 0.001; output frame 7 is clip frame
    // 2 with 0.003.
    EXPECT_NEAR(out[5 * 2], 0.001f, 1e-6);
    EXPECT_NEAR(out[7 * 2], 0.003f, 1e-6);
}

TEST(DeferredAudioClip, ReadingTheSamplesWaitsForTheBuilder) {
    GatedClip gated(4096);
    // The gate has to be opened from another thread, because ToFloat blocks this one until the
    // samples exist. The sleep makes it likely that the read comes first, but the result is the
    // same either way.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gated.Open();
    });
    const std::vector<float> samples = gated.clip->ToFloat();
    opener.join();
    ASSERT_EQ(samples.size(), 4096u);
    EXPECT_FLOAT_EQ(samples.front(), 0.001f);
    // Frame 4,095 holds 4096 * 0.001: float storage keeps values above full scale.
    EXPECT_FLOAT_EQ(samples.back(), 4.096f);
}

TEST(DeferredAudioClip, AFailingBuilderLeavesSilenceOfThePromisedLengthAndOneError) {
    struct Case {
        const char* what;
        AudioClip::Builder build;
    };
    // The clip promises 150 stereo frames, which is 300 samples. 298 is a whole number of frames
    // but one too few, and 301 is a single sample too many.
    const Case cases[] = {
        {"throws", []() -> std::vector<float> { throw std::runtime_error("out of notes"); }},
        {"too short", [] { return std::vector<float>(298, 0.5f); }},
        {"too long", [] { return std::vector<float>(301, 0.5f); }},
        {"empty", [] { return std::vector<float>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so that the count of one error belongs to this clip
        // alone.
        LogCapture log;
        AudioClipPtr clip = AudioClip::Deferred("broken", 2, 150, c.build);
        ASSERT_EQ(clip->ToFloat().size(), 300u);
        EXPECT_EQ(Peak(clip->ToFloat()), 0.f);
        // ToFloat has been called twice by now and has waited for the builder, so the error is
        // already logged, and logged once.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "'broken'"));

        // It plays its whole length, silently.
        AudioMixEngine engine;
        VoiceId id = engine.Start(clip, {});
        EXPECT_EQ(Peak(MixFrames(engine, 100)), 0.f);
        // 100 of the 150 frames are mixed above; the other 50 are exactly five blocks of ten.
        EXPECT_EQ(FramesUntilEnd(engine, id, 10), 50u);
    }
}

// Run under the sanitizer build, this catches a worker that outlives the clip it writes into.
TEST(DeferredAudioClip, DroppingAClipWhileItIsBuiltWaitsForTheBuilder) {
    std::atomic<bool> finished{false};
    AudioClipPtr clip = AudioClip::Deferred("slow", 1, 1 << 16, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<float> s(1 << 16, 0.25f);
        finished = true;
        return s;
    });
    AudioMixEngine engine;
    engine.Start(clip, {});
    MixFrames(engine, 64);
    // The voice still holds the clip, so it is not destroyed here. StopAll ends the voice and
    // ReleaseFinished lets go of the clip, whose destructor waits for the builder; that is why the
    // flag can be checked right afterwards.
    clip.reset();
    engine.StopAll();
    engine.ReleaseFinished();  // the last owner
    EXPECT_TRUE(finished);
}

// ------------------------------------------------------------------ mixer groups and snapshots

namespace {

// A mixer with Music and SFX under Master and two snapshots. The initialisers build on one
// another, from runtime to audio system to mixer to groups, so their order has to stay.
struct MixerFixture : ::testing::Test {
    Runtime runtime;
    AudioSystem& audio = AudioSystem::For(runtime);
    AudioMixer* mixer = audio.CreateMixer("Game");
    AudioMixerGroup* master = mixer->Master();
    AudioMixerGroup* music = mixer->AddGroup("Music");
    AudioMixerGroup* sfx = mixer->AddGroup("SFX");
    AudioMixerSnapshot* all = mixer->AddSnapshot("All");
    AudioMixerSnapshot* quietSfx = mixer->AddSnapshot("MusicOnly");

    void SetUp() override { quietSfx->SetVolume(*sfx, AudioMixer::SILENCE_DB); }

    // Left channel of one mixed frame per group, each from its own constant voice.
    std::pair<float, float> MusicAndSfx() {
        AudioMixEngine& e = audio.Engine();
        VoiceId a = e.Start(Constant(0.25f, 4096), VoiceSettings{.bus = music->Bus()});
        std::vector<float> out(2 * 256);
        audio.Mix(out.data(), 256);
        // Reads the last of the 256 frames because a changed gain ramps over one buffer and only
        // its end shows the new value. The voice is 4,096 frames long, so it is still playing
        // there.
        float m = out[255 * 2];
        e.Stop(a);
        VoiceId b = e.Start(Constant(0.25f, 4096), VoiceSettings{.bus = sfx->Bus()});
        audio.Mix(out.data(), 256);
        float s = out[255 * 2];
        e.Stop(b);
        return {m, s};
    }
};

}  // namespace

TEST_F(MixerFixture, GroupsComeInMixerOrderAndMatchByPath) {
    auto groups = mixer->FindMatchingGroups("");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], master);
    EXPECT_EQ(groups[1], music);
    EXPECT_EQ(groups[2], sfx);
    EXPECT_EQ(music->Path(), "Master/Music");
    // A group's path matches the group itself and those below it, so Master finds all three.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 3u);
    EXPECT_EQ(mixer->FindMatchingGroups("Master/SFX"), std::vector<AudioMixerGroup*>{sfx});
    EXPECT_TRUE(mixer->FindMatchingGroups("Voice").empty());
}

TEST_F(MixerFixture, SnapshotsChangeGroupVolumesAndTheMasterScalesItsChildren) {
    AudioMixerSnapshot* half = mixer->AddSnapshot("Half");
    half->SetVolume(*master, AudioMixer::LinearToDb(0.5f));
    half->SetVolume(*music, AudioMixer::LinearToDb(0.5f));
    half->TransitionTo(0);
    // Gains multiply down the tree: 0.5 for Master times 0.5 for Music. SFX has no volume of its
    // own in this snapshot and gets just the 0.5 of Master.
    EXPECT_NEAR(music->EffectiveGain(), 0.25f, 1e-4);
    auto [m, s] = MusicAndSfx();
    EXPECT_NEAR(m, 0.25f * 0.25f, 1e-4);
    EXPECT_NEAR(s, 0.25f * 0.5f, 1e-4);

    all->TransitionTo(0);
    std::tie(m, s) = MusicAndSfx();
    EXPECT_NEAR(m, 0.25f, 1e-4);
    EXPECT_NEAR(s, 0.25f, 1e-4);
}

TEST_F(MixerFixture, TransitionMovesVolumesOverItsTimeWithTheFrameClock) {
    quietSfx->SetVolume(*music, -20.f);
    quietSfx->TransitionTo(1.f);
    EXPECT_EQ(mixer->CurrentSnapshot(), quietSfx);
    runtime.StepFor(0.5f);
    // The volume moves linearly in decibels: halfway to -20 dB is -10 dB.
    EXPECT_NEAR(music->VolumeDb(), -10.f, 1e-3);
    EXPECT_TRUE(mixer->InTransition());
    runtime.StepFor(0.6f);
    // 1.1 s have passed in a transition of 1 s; the volume stops at its target and does not run on
    // to -22.
    EXPECT_FLOAT_EQ(music->VolumeDb(), -20.f);
    EXPECT_FLOAT_EQ(sfx->VolumeDb(), AudioMixer::SILENCE_DB);
    EXPECT_FALSE(mixer->InTransition());
}

TEST_F(MixerFixture, SilencedGroupStaysSilentWhileOthersPlay) {
    SceneObject* o = runtime.CreateObject("sources");
    auto* effects = o->AddComponent<AudioSource>();
    effects->SetClip(Constant(0.5f, RATE * 4));
    effects->SetOutputGroup(sfx);
    effects->Play();
    runtime.Step();
    quietSfx->TransitionTo(0);
    runtime.Step();  // the gain ramps down over this frame's buffer

    auto* song = o->AddComponent<AudioSource>();
    song->SetClip(Constant(0.2f, RATE * 4));
    song->SetOutputGroup(music);
    song->Play();
    auto* late = o->AddComponent<AudioSource>();
    late->SetClip(Constant(0.5f, RATE * 4));
    late->SetOutputGroup(sfx);
    late->PlayOneShot(late->Clip());
    for (int i = 0; i < 10; ++i) {
        runtime.Step();
        const auto& out = audio.Headless()->LastBuffer();
        ASSERT_FALSE(out.empty());
        // The song alone gives 0.2 on both sides, so any trace of the two SFX voices, even at the
        // start of a buffer, would change a sample.
        for (size_t k = 0; k < out.size(); ++k) ASSERT_FLOAT_EQ(out[k], 0.2f) << "frame " << i << " sample " << k;
    }
    // Silenced, not stopped: playback went on.
    EXPECT_TRUE(effects->IsPlaying());
    // Twelve frames have run since Play, which is 0.2 s of clip time.
    EXPECT_GT(effects->Time(), 0.15f);
}

TEST_F(MixerFixture, ExposedParameterOverridesSnapshotsUntilCleared) {
    mixer->ExposeVolume("MusicVolume", *music);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -6.f));
    quietSfx->SetVolume(*music, -30.f);
    quietSfx->TransitionTo(0);
    float db = 0;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -6.f);
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    // Clearing uncovers the -30 dB that the snapshot set in the meantime, not the volume from
    // before the override.
    EXPECT_FLOAT_EQ(music->VolumeDb(), -30.f);
    EXPECT_FALSE(mixer->SetFloat("Nope", 0.f));
    EXPECT_FALSE(mixer->GetFloat("Nope", db));
}

TEST_F(MixerFixture, GroupsOfAnotherMixerAreRefused) {
    AudioMixer* other = audio.CreateMixer("Other");
    EXPECT_THROW(quietSfx->SetVolume(*other->Master(), 0.f), std::invalid_argument);
    EXPECT_THROW(mixer->AddGroup("x", other->Master()), std::invalid_argument);
    EXPECT_THROW(mixer->AddSnapshot("All"), std::invalid_argument);
}

TEST(AudioMixerDb, ConvertsBothWaysWithASilenceFloor) {
    EXPECT_FLOAT_EQ(AudioMixer::DbToLinear(0.f), 1.f);
    EXPECT_NEAR(AudioMixer::DbToLinear(-6.0206f), 0.5f, 1e-4);
    // The formula alone would give 0.0001 at -80 dB; the floor makes it exactly zero, so a
    // silenced group adds nothing.
    EXPECT_EQ(AudioMixer::DbToLinear(-80.f), 0.f);
    EXPECT_EQ(AudioMixer::LinearToDb(0.f), AudioMixer::SILENCE_DB);
    EXPECT_NEAR(AudioMixer::LinearToDb(0.5f), -6.0206f, 1e-3);
}

// ------------------------------------------------------------------ sources on the headless device

namespace {

struct SourceFixture : ::testing::Test {
    Runtime runtime;  // fixed 1/60 s steps, headless
    AudioSource* source = runtime.CreateObject("speaker")->AddComponent<AudioSource>();

    // Steps the runtime until the source stops and returns the number of frames. The limit of 600,
    // ten seconds, keeps a sound that does not end from hanging the test.
    int FramesUntilSilent(int limit = 600) {
        int n = 0;
        while (source->IsPlaying() && n < limit) {
            runtime.Step();
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(SourceFixture, HeadlessPlaybackFollowsTheFrameClockAndPitch) {
    source->SetClip(Constant(0.1f, RATE));  // one second
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // A frame mixes 44,100 / 60 = 735 samples, so one second takes 60 frames, with one frame of
    // slack for when the end is noticed.
    EXPECT_NEAR(FramesUntilSilent(), 60, 1);

    source->SetPitch(2.f);
    source->Play();
    EXPECT_NEAR(FramesUntilSilent(), 30, 1);
}

TEST_F(SourceFixture, DelayedPlayCountsAsPlayingAndEndsLaterByTheDelay) {
    source->SetClip(Constant(0.1f, RATE / 2));
    // The delay is given in samples: half a second of it and half a second of clip make 60 frames,
    // of which the Step below is the first.
    source->Play(RATE / 2);
    runtime.Step();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->TimeSamples(), 0u);
    EXPECT_NEAR(FramesUntilSilent() + 1, 60, 1);
}

TEST_F(SourceFixture, PauseHoldsResumeContinuesStopEnds) {
    source->SetClip(Constant(0.1f, RATE));
    source->Play();
    runtime.RunFrames(30);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Half of the clip has played, so about 30 frames must be left after UnPause.
    const float held = source->Time();
    runtime.RunFrames(100);
    EXPECT_FLOAT_EQ(source->Time(), held);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(FramesUntilSilent(), 30, 1);

    source->SetLoop(true);
    source->Play();
    runtime.RunFrames(200);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceFixture, OneShotsOverlapAndSurviveAPlay) {
    auto shot = Constant(0.25f, RATE);
    source->SetVolume(0.5f);
    source->PlayOneShot(shot, 0.5f);
    source->PlayOneShot(shot, 0.5f);
    runtime.Step();
    // Index 100 is the left sample of frame 50. Each shot gives clip 0.25 times volume 0.5 times
    // its own scale 0.5.
    EXPECT_FLOAT_EQ(runtime.GetSystem<AudioSystem>()->Headless()->LastBuffer()[100], 2 * 0.25f * 0.25f);
    // Each one-shot keeps its own scale when the source's settings change.
    source->SetVolume(1.f);
    source->SetPitch(1.5f);
    runtime.RunFrames(2);  // the first buffer ramps to the new gain
    // With the source at full volume the scale of 0.5 remains, and the clip is constant, so the
    // new pitch does not change the value.
    EXPECT_FLOAT_EQ(runtime.GetSystem<AudioSystem>()->Headless()->LastBuffer()[100], 2 * 0.25f * 0.5f);
    // Ten frames of clip are over within the first step, so what still counts as playing must be
    // the one-shots.
    source->SetClip(Constant(0.f, 10));
    source->Play();
    runtime.RunFrames(2);
    EXPECT_TRUE(source->IsPlaying());  // the one-shots
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(SourceFixture, DisablingOrDestroyingStopsTheSound) {
    source->SetClip(Constant(0.1f, RATE));
    source->SetLoop(true);
    source->Play();
    AudioMixEngine& engine = runtime.GetSystem<AudioSystem>()->Engine();
    EXPECT_EQ(engine.ActiveVoices(), 1);
    source->Owner().SetActive(false);
    // The voice is gone as soon as the object is inactive, with no Step needed; destruction below
    // is checked after a Step.
    EXPECT_EQ(engine.ActiveVoices(), 0);
    source->Owner().SetActive(true);
    source->Play();
    runtime.Destroy(&source->Owner());
    runtime.Step();
    EXPECT_EQ(engine.ActiveVoices(), 0);
}

TEST_F(SourceFixture, PlayClipAtPointMakesATemporaryObjectThatGoesWhenTheClipEnds) {
    AudioSource* temp = AudioSource::PlayClipAtPoint(Constant(0.1f, RATE / 4), glm::vec3(1, 2, 3), 0.5f);
    ASSERT_NE(temp, nullptr);
    // The Ref turns false once the object is destroyed, whereas temp would be left dangling; after
    // the frames below only the Ref may be used.
    Ref<SceneObject> object(&temp->Owner());
    EXPECT_EQ(object->Name(), "One shot audio");
    EXPECT_EQ(object->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(temp->Volume(), 0.5f);
    // A quarter of a second is 15 frames: after 14 the object must still exist, and after 17 it
    // must be gone.
    runtime.RunFrames(14);
    EXPECT_TRUE(object);
    runtime.RunFrames(3);
    EXPECT_FALSE(object);
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
}

namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriverEnv {
public:
    explicit AudioDriverEnv(const char* driver) {
        const char* previous = std::getenv("SDL_AUDIODRIVER");
        m_had = previous != nullptr;
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (m_had) m_saved = previous;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverEnv() {
        // A variable that was not set before is removed again, so later tests see the environment
        // as it was.
        if (m_had) setenv("SDL_AUDIODRIVER", m_saved.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    // A copy would restore the variable a second time, perhaps in the middle of another test.
    AudioDriverEnv(const AudioDriverEnv&) = delete;
    AudioDriverEnv& operator=(const AudioDriverEnv&) = delete;

private:
    bool m_had = false;
    std::string m_saved;
};

}  // namespace

TEST(AudioSystemDevice, FallsBackToHeadlessWithAnInfoWhenNoDeviceOpens) {
    // Set before the audio system exists and, by reverse destruction, restored after it is gone,
    // so the opening of the device sees this driver throughout.
    AudioDriverEnv env("no-such-driver");
    LogCapture log;
    AudioSystem audio(false);
    // The device is opened in the background, so the outcome is settled only after this call.
    audio.WaitForDevice();
    EXPECT_TRUE(audio.IsHeadless());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "playing headless"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(AudioSystemDevice, PlaysHeadlessWhileTheDeviceOpensAndKeepsItsVoicesOnIt) {
    AudioDriverEnv env("dummy");
    LogCapture log;
    Runtime runtime;
    auto* audio = runtime.AddSystem<AudioSystem>(false);
    // The first frames never wait for the probe: until the device is taken they mix headless.
    EXPECT_TRUE(audio->IsHeadless());
    // Ten seconds long, so the voice cannot run out during the test; if it ends, the change of
    // device lost it.
    const VoiceId voice = audio->Engine().Start(Constant(0.1f, RATE * 10), VoiceSettings{});
    runtime.Step();
    audio->WaitForDevice();
    EXPECT_EQ(audio->Device().Describe(), "SDL dummy");
    EXPECT_TRUE(audio->Engine().Status(voice).active);
    runtime.RunFrames(3);
    EXPECT_TRUE(audio->Engine().Status(voice).active);
    EXPECT_EQ(log.Count(LogLevel::Info), 0);
}

TEST(AudioSystemDevice, DroppedBeforeTheDeviceOpenedWaitsForItAndLogsNothing) {
    AudioDriverEnv env("dummy");
    // Declared outside the inner scope so that it also catches what the audio system logs while it
    // is destroyed.
    LogCapture log;
    { AudioSystem audio(false); }
    EXPECT_TRUE(log.Entries().empty());
}

TEST(AudioSystemDevice, ForAddsOneSystemPerRuntime) {
    Runtime runtime;
    AudioSystem& a = AudioSystem::For(runtime);
    // The second call has to find the system that the first one added, or the runtime would end up
    // with two engines.
    EXPECT_EQ(&a, &AudioSystem::For(runtime));
    EXPECT_EQ(runtime.GetSystem<AudioSystem>(), &a);
    EXPECT_TRUE(a.IsHeadless());
}
