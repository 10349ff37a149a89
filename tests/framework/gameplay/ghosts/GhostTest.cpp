/*
 * Checks ghost recordings through their whole life. GhostManager samples reported poses at a fixed
 * rate, packs events as bits into the samples, and writes a numbered file per track; loading turns
 * that file, or one shipped as a resource, back into data or refuses it with an error. GhostPlayer
 * then runs through the data frame by frame and hands poses, events and the end to an opponent
 * interface, asking it in return whether it moves and how fast to play. Recording has to be
 * started before poses or events are reported, and the player needs its opponent before playback
 * is stepped.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/ghosts/GhostManager.h"
#include "framework/gameplay/ghosts/GhostPlayer.h"
#include "support/TempDir.h"

using OVGameplay::GhostManager;
using OVGameplay::GhostPlayer;
namespace GhostFile = OVGameplay::GhostFile;

namespace {

// Records what the player hands the opponent.
struct Opponent : OVGameplay::IGhostPlayerInterface {
    std::vector<glm::vec3> positions;
    std::vector<std::pair<int, int>> events;  // (step, event)
    // Stays -1 until Finish is called, so a test can tell "not finished" from any real step.
    int finishedAtStep = -1;
    // Raised by Play before each frame, which makes the first frame step 1 for events and the
    // finish.
    int step = 0;
    // The next two are answers the player asks for: whether time may advance, and the speed factor
    // used when rubber banding is on.
    bool moving = true;
    float rubberBand = 1.f;
    void SetRecordData(const glm::vec3& p, const glm::quat&) override { positions.push_back(p); }
    void TriggerEvent(int e) override { events.emplace_back(step, e); }
    void Finish() override { finishedAtStep = step; }
    bool IsMoving() override { return moving; }
    float RubberbandingValue() override { return rubberBand; }
};

// The pose differs in x alone, with the identity rotation (glm takes w first), so one number is
// enough to recognise a sample.
GhostManager::Frame F(float x, int events = 0) { return {{x, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f), events}; }

// Binary mode keeps the bytes as they are on platforms that translate line endings. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Declaration order matters: the runtime takes its data folder from dir, and the manager is looked
// up once the runtime exists.
struct GhostFixture : ::testing::Test {
    testsupport::TempDir dir;
    engine::Runtime rt{engine::RuntimeOptions{.dataDir = dir.Path()}};
    GhostManager* manager = GhostManager::Instance();
    engine::LogCapture log;

    // Saved recordings are files under this path, while Ship registers the same kind of name as a
    // resource of the runtime. Loading looks in both places.
    std::filesystem::path Authored(const std::string& name) { return dir.Path() / "GhostData" / (name + ".bytes"); }
    void Ship(const std::string& name, const std::string& bytes) { rt.RegisterResource("GhostData/" + name + ".bytes", bytes); }

    // Frame step of exactly dt; playback runs in the late hook so every step is one of these.
    GhostPlayer* Player(Opponent& ai, glm::vec3 start = glm::vec3(0.f)) {
        auto* o = rt.CreateObject("Ghost");
        o->GetTransform().SetPosition(start);
        auto* player = o->AddComponent<GhostPlayer>();
        player->m_fixedUpdate = false;
        player->RegisterAiController(&ai);
        return player;
    }
    // The counter goes up before the frame runs, so callbacks made during that frame see its
    // number.
    void Play(Opponent& ai, int steps, float dt) {
        for (int i = 0; i < steps; ++i) {
            ++ai.step;
            rt.StepFor(dt);
        }
    }
};

// StartRecording stores sample 0 at once. The pose reported at 0.02 s is too early for the sample
// due at 1/30 s and adds nothing, but it is kept as the left end of the interpolation up to the
// pose at 0.09 s.
TEST_F(GhostFixture, SamplesFallOnTheRateGridInterpolatedBetweenReportedPoses) {
    rt.StepFor(0.f);
    const double t0 = engine::Time::TimeSinceLevelLoad();
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    rt.StepFor(0.02f);
    manager->Record({0.2f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(manager->RecordedFrames().size(), 1u);
    rt.StepFor(0.07f);
    ASSERT_NEAR(engine::Time::TimeSinceLevelLoad() - t0, 0.09, 1e-6);
    manager->Record({0.9f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    // x runs at 10 per second between the two poses, so the grid times 1/30 and 2/30 land on x = 10t.
    const auto& frames = manager->RecordedFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NEAR(frames[1].position.x, 10.f / 30.f, 1e-4f);
    EXPECT_NEAR(frames[2].position.x, 20.f / 30.f, 1e-4f);
    // The next sample is due at 3/30: a call at 0.095 writes nothing more.
    rt.StepFor(0.005f);
    manager->Record({0.95f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    // frames is a reference to the manager's own list, so its size would show a sample added by
    // the last call.
    EXPECT_EQ(frames.size(), 3u);
}

TEST_F(GhostFixture, EventsLandOnTheNextSampleAndOutOfRangeNumbersAreRefused) {
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    // Events are stored as bits: 2 and 5 become 4 + 32 = 36. Numbers 0 to 23 are accepted, because
    // the bits end up in a float, which holds whole numbers exactly up to 24 bits.
    manager->RecordEvent(2);
    manager->RecordEvent(5);
    for (int bad : {-1, 24, 31, 40}) manager->RecordEvent(bad);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    rt.StepFor(0.07f);  // two samples in one step: only the first carries the events
    manager->Record({1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    const auto& frames = manager->RecordedFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].frameEvent, 36);
    EXPECT_EQ(frames[2].frameEvent, 0);
}

// The grid advances by one over the rate. With a huge rate that step vanishes and Record would add
// samples without end; zero, negative or non-finite rates give no usable step at all. The limit
// lies no higher than 1001, which is refused as well.
TEST_F(GhostFixture, RatesThatWouldNeverFinishASampleGridAreRefused) {
    for (float rate : {1e30f, 0.f, -30.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1001.f}) {
        log.Clear();
        manager->m_frameRate = rate;
        manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
        rt.StepFor(0.05f);
        manager->Record({1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));  // returns: no endless grid
        EXPECT_FALSE(manager->IsRecording()) << rate;
        // One error covers both calls: StartRecording refuses, and the Record after it stays
        // quiet.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << rate;
    }
}

TEST_F(GhostFixture, ARecordingRoundTripsThroughItsFileAndPlaysBackPosesAndEvents) {
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    for (int i = 1; i <= 12; ++i) {
        if (i == 1) manager->RecordEvent(3);   // lands on sample 1, the first interval
        if (i == 6) manager->RecordEvent(23);  // the highest event the float slot keeps exactly
        if (i == 6) manager->RecordEvent(0);
        rt.StepFor(1.f / 30.f);
        const float t = static_cast<float>(i) / 30.f;
        manager->Record({t * 3.f, 1.f, -t}, glm::angleAxis(t, glm::vec3(0.f, 1.f, 0.f)));
    }
    const std::string name = manager->FinishRecording("12");
    EXPECT_EQ(name, "Track_l12_g0");
    const std::string bytes = FileBytes(Authored(name));
    const size_t n = manager->RecordedFrames().size();
    // The start and twelve steps would make thirteen samples, but step times and grid times round
    // differently and the last one may not be due yet, so twelve are enough.
    EXPECT_GE(n, 12u);
    // The header takes 20 bytes: the time and the rate as doubles, then the count as a 32-bit
    // integer at offset 16. A sample is eight floats, 32 bytes.
    EXPECT_EQ(bytes.size(), 20 + 32 * n);
    // Looking at one byte is enough while the count is below 128.
    EXPECT_EQ(static_cast<int32_t>(bytes[16]), static_cast<int32_t>(n));  // little-endian count
    EXPECT_EQ(std::bit_cast<double>(*reinterpret_cast<const uint64_t*>(bytes.data() + 8)), 30.0);

    auto data = manager->LoadGhostData(name);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_fileName, name);
    EXPECT_FLOAT_EQ(data->m_frameRate, 30.f);
    ASSERT_EQ(data->m_frames.size(), n);
    // Compared exactly, since the floats are written and read back as they are, with no text form
    // in between.
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(data->m_frames[i].position, manager->RecordedFrames()[i].position) << i;
        EXPECT_EQ(data->m_frames[i].rotation, manager->RecordedFrames()[i].rotation) << i;
        EXPECT_EQ(data->m_frames[i].frameEvent, manager->RecordedFrames()[i].frameEvent) << i;
    }

    // Played in half-sample steps, the slide-in turned off: step k is at sample k / 2.
    Opponent ai;
    GhostPlayer* player = Player(ai);
    // The slide-in would blend the first poses with the ghost's starting place and hide the
    // recorded ones.
    player->m_lerpTime = 0.f;
    rt.StepFor(0.f);  // first-frame hook
    player->StartPlayback(*data);
    Play(ai, 2 * static_cast<int>(n) + 2, 1.f / 60.f);
    // Sample 1's event fires while playback is inside the first interval; two events in bit order.
    ASSERT_EQ(ai.events.size(), 3u);
    // Events belong to the interval that ends at their sample, so sample 1 fires in the very first
    // step and not when the ghost arrives there.
    EXPECT_EQ(ai.events[0], std::make_pair(1, 3));
    EXPECT_EQ(ai.events[1].second, 0);
    EXPECT_EQ(ai.events[2].second, 23);
    EXPECT_EQ(ai.events[1].first, ai.events[2].first);
    ASSERT_GE(ai.positions.size(), 3u);
    // One half-sample step lies midway between samples 0 and 1; the second step lands on sample 1.
    EXPECT_NEAR(ai.positions[0].x, (data->m_frames[0].position.x + data->m_frames[1].position.x) / 2.f, 1e-3f);
    EXPECT_NEAR(ai.positions[1].x, data->m_frames[1].position.x, 1e-3f);
    // The last interval ends at sample n - 1, two steps per sample. One step either way allows for
    // rounding in the summed time.
    EXPECT_NEAR(ai.finishedAtStep, 2 * (static_cast<int>(n) - 1), 1);
    // The step that finishes hands over no pose, so there is one pose fewer than steps.
    EXPECT_EQ(static_cast<int>(ai.positions.size()), ai.finishedAtStep - 1);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(GhostFixture, SavesNeverOverwriteAndListingStopsAtTheFirstGap) {
    // Saving must skip names taken in either place. g0, g1 and g3 are shipped and g2 is a file, so
    // the first free number is 4, and finishing the same recording again takes 5.
    const std::string shipped = GhostFile::Encode(1.0, 30.0, {F(0), F(1)});
    Ship("Track_l7_g0", shipped);
    Ship("Track_l7_g1", shipped);
    Ship("Track_l7_g3", shipped);
    // Someone else's file already holds g2 in the writable folder: it is listed and kept.
    std::filesystem::create_directories(dir.Path() / "GhostData");
    { std::ofstream(Authored("Track_l7_g2"), std::ios::binary) << shipped; }

    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(manager->FinishRecording("7"), "Track_l7_g4");
    EXPECT_EQ(manager->FinishRecording("7"), "Track_l7_g5");
    EXPECT_EQ(FileBytes(Authored("Track_l7_g2")), shipped);

    // Listing counts up from g0 and ends at the first missing number. The file for g2 bridges the
    // gap; without it the list would stop at g1 and leave out the new recordings as well.
    manager->BuildRandomisedListOfFilenamesForLevel("7");
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) seen.push_back(manager->LoadRandomGhostData()->m_fileName);
    // Six recordings, each once per round, the same order every round.
    std::vector<std::string> round(seen.begin(), seen.begin() + 6);
    // The order is shuffled, so the round is sorted before comparing. What matters is that no
    // recording is repeated or left out.
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, (std::vector<std::string>{"Track_l7_g0", "Track_l7_g1", "Track_l7_g2", "Track_l7_g3", "Track_l7_g4",
                                               "Track_l7_g5"}));
    EXPECT_TRUE(std::equal(seen.begin(), seen.begin() + 6, seen.begin() + 6));

    manager->BuildRandomisedListOfFilenamesForLevel("none");
    EXPECT_FALSE(manager->LoadRandomGhostData());
}

// The id becomes part of a file name, so separators, ".." and an empty id are refused before
// anything is written.
TEST_F(GhostFixture, TrackIdsThatWouldLeaveTheFolderAreRefused) {
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    for (const char* id : {"../x", "a/b", "..", "a\\b", ""}) {
        log.Clear();
        EXPECT_EQ(manager->FinishRecording(id), "") << id;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot create file.")) << id;
        EXPECT_FALSE(manager->LoadGhostData(std::string("Track_l") + id + "_g0")) << id;
    }
    // Even the folder must not appear, which shows that the id is checked before directories are
    // created.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GhostData"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Track_lx_g0.bytes"));
}

// Uses its own runtime because the fixture always supplies a folder. Failing to save must not cost
// the player the samples already taken.
TEST(GhostSaving, WithoutADataFolderTheRecordingStaysInMemory) {
    engine::Runtime rt;
    engine::LogCapture log;
    GhostManager* manager = GhostManager::Instance();
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(manager->FinishRecording("1"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\n Cannot create file."));
    EXPECT_EQ(manager->RecordedFrames().size(), 1u);
}

// --- malformed files

std::string Header(double time, double rate, int32_t count) {
    // Encoding no samples leaves just the 20-byte header. Overwriting the count at offset 16 makes
    // it promise samples that do not follow.
    std::string out = GhostFile::Encode(time, rate, {});
    std::memcpy(out.data() + 16, &count, 4);
    return out;
}

TEST_F(GhostFixture, MalformedFilesLogOneErrorAndYieldNoRecording) {
    // withFloat counts slots in floats after the header, eight to a sample: 8 + 1 is in the second
    // sample's position and 8 + 7 is its event.
    const std::string good = GhostFile::Encode(2.0, 30.0, {F(0), F(1), F(2)});
    auto withFloat = [&](size_t slot, float v) {
        std::string b = good;
        std::memcpy(b.data() + 20 + 4 * slot, &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The two wrapping counts aim at a size check done in 32 bits. 2^27 samples of 32 bytes are
    // 2^32, which wraps to 0; one more wraps to 32, which is exactly what the padding supplies. A
    // check in 64 bits sees that the file is far too short.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"short header", good.substr(0, 19)},
        {"negative count", Header(1.0, 30.0, -1)},
        {"huge count", Header(1.0, 30.0, 0x7FFFFFFF)},
        {"count whose byte size wraps to 0 in 32 bits", Header(1.0, 30.0, 1 << 27)},
        {"count whose byte size wraps to 32", Header(1.0, 30.0, (1 << 27) + 1) + std::string(32, '\0')},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"zero rate", GhostFile::Encode(1.0, 0.0, {F(0), F(1)})},
        {"negative rate", GhostFile::Encode(1.0, -30.0, {F(0), F(1)})},
        {"rate not a number", GhostFile::Encode(1.0, std::nan(""), {F(0), F(1)})},
        {"rate beyond a float", GhostFile::Encode(1.0, 1e300, {F(0), F(1)})},
        {"time not finite", GhostFile::Encode(std::numeric_limits<double>::infinity(), 30.0, {F(0), F(1)})},
        {"position not a number", withFloat(8 + 1, nan)},
        {"event beyond 32 bits", withFloat(8 + 7, 1e10f)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "Track_lbad_g" + std::to_string(i);
        Ship(name, cases[i].bytes);
        // Cleared for each case, so the count of one proves that a bad file is reported once and
        // not again by a later stage.
        log.Clear();
        EXPECT_FALSE(manager->LoadGhostData(name)) << cases[i].what;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << cases[i].what;
        EXPECT_TRUE(log.Contains("\n Cannot read from file.")) << cases[i].what;
    }
    // Trailing bytes past the promised samples are not read.
    Ship("Track_lok_g0", good + "extra");
    auto ok = manager->LoadGhostData("Track_lok_g0");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->m_frames.size(), 3u);

    // A missing recording has its own message, so the log tells it apart from a damaged one.
    log.Clear();
    EXPECT_FALSE(manager->LoadGhostData("Track_lmissing_g0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\n Cannot open file."));
}

// Two frames make 16 floats. The requested count is only an upper limit: asking for 1000 still
// yields two frames, and a negative count yields none.
TEST(GhostFloats, FloatsToFramesNeverReadsPastItsInput) {
    std::vector<float> floats = GhostManager::FramesToFloats({F(1, 5), F(2, 36)});
    EXPECT_EQ(floats.size(), 16u);
    auto frames = GhostManager::FloatsToFrames(floats, 1000);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].frameEvent, 36);
    EXPECT_TRUE(GhostManager::FloatsToFrames(floats, -3).empty());
}

// --- playback

GhostManager::GhostData Line(int samples, float rate, std::vector<int> events = {}) {
    // Sample i stands at x = i, so a position reads directly as a place on the track: 3.5 is
    // midway between samples 3 and 4. Samples without an entry in events carry none.
    GhostManager::GhostData d{"line", samples / rate, rate, {}};
    for (int i = 0; i < samples; ++i) d.m_frames.push_back(F(static_cast<float>(i), i < static_cast<int>(events.size()) ? events[i] : 0));
    return d;
}

TEST_F(GhostFixture, PlaybackEndsWhenTheLastIntervalIsReachedAndSlidesInFromTheStart) {
    Opponent ai;
    GhostPlayer* player = Player(ai, {100.f, 0.f, 0.f});
    rt.StepFor(0.f);
    player->StartPlayback(Line(5, 10.f));  // 0.4 s of track
    // Set after StartPlayback and still in effect, since the slide is worked out while stepping.
    player->m_lerpTime = 0.2f;
    Play(ai, 1, 0.05f);
    // Half way through the slide: between where it stood (100) and the path (0.5).
    ASSERT_EQ(ai.positions.size(), 1u);
    // 0.05 s of a 0.2 s slide is a weight of 0.25, and the path is at 0.05 × 10 = 0.5 by then, so
    // the ghost stands at 100 - 99.5 × 0.25 = 75.125.
    EXPECT_NEAR(ai.positions[0].x, 100.f + (0.5f - 100.f) * 0.25f, 1e-3f);
    Play(ai, 10, 0.05f);
    EXPECT_EQ(ai.finishedAtStep, 8);  // 8 × 0.05 = 0.4 s = (N − 1) / rate
    // The last pose comes from step 7, at 0.35 s × 10 = 3.5. Step 8 reaches the end and calls
    // Finish instead.
    EXPECT_NEAR(ai.positions.back().x, 3.5f, 1e-3f);
    EXPECT_EQ(ai.positions.size(), 7u);
}

// The 4 on sample 1 is bit 2, so the opponent should see event 2 during the first interval of
// every run.
TEST_F(GhostFixture, StartPlaybackAndTheResetEventRestartFromTheBeginning) {
    Opponent ai;
    GhostPlayer* player = Player(ai);
    player->m_lerpTime = 0.f;
    rt.StepFor(0.f);
    player->StartPlayback(Line(3, 10.f, {0, 4}));
    Play(ai, 5, 0.1f);
    ASSERT_NE(ai.finishedAtStep, -1);
    // Assigned in place: the player keeps the address of ai, so the same object has to be emptied
    // and not replaced.
    ai = Opponent{};
    player->StartPlayback(Line(3, 10.f, {0, 4}));
    Play(ai, 1, 0.05f);
    EXPECT_EQ(ai.finishedAtStep, -1);
    EXPECT_EQ(ai.events, (std::vector<std::pair<int, int>>{{1, 2}}));
    // Sent to the class and not to one player; it rewinds the time while playback carries on.
    GhostPlayer::SendGhostResetEvent();
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.f);
    Play(ai, 1, 0.05f);
    EXPECT_EQ(ai.events.size(), 2u);  // the first interval's events fire again after the reset
}

// A factor that cannot move time forward counts as standing still: the time stays 0 and never
// turns into NaN, the end is not reached, and the opponent still gets a pose in each of the 20
// steps.
TEST_F(GhostFixture, SpeedFactorsBelowZeroOrNotFiniteHoldPlaybackAtItsStart) {
    // The opponent's factor is ignored unless this switch on the manager is on.
    GhostManager::Instance()->m_useRubberBandingOnPlay = true;
    for (float factor : {-5.f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        Opponent ai;
        ai.rubberBand = factor;
        GhostPlayer* player = Player(ai);
        rt.StepFor(0.f);
        player->StartPlayback(Line(4, 10.f));
        Play(ai, 20, 0.1f);
        EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.f) << factor;
        EXPECT_EQ(ai.finishedAtStep, -1) << factor;
        EXPECT_EQ(ai.positions.size(), 20u) << factor;
        // The player holds a pointer to ai, which goes out of scope at the end of this pass, so
        // the player has to go first.
        rt.DestroyImmediate(&player->Owner());
    }
    // A factor of 2 runs the track in half the time; without rubber banding time runs at step length.
    Opponent fast;
    fast.rubberBand = 2.f;
    GhostPlayer* player = Player(fast);
    rt.StepFor(0.f);
    player->StartPlayback(Line(4, 10.f));
    Play(fast, 2, 0.1f);
    // Two steps of 0.1 s at factor 2 make 0.4 s, already past the 0.3 s at which four samples at
    // 10 per second end.
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.4f);
}

// An opponent that is not moving stops the clock and receives no poses, unlike a factor of zero
// progress, where poses keep coming.
TEST_F(GhostFixture, NothingAdvancesWhileTheOpponentStandsOrIsGone) {
    Opponent ai;
    ai.moving = false;
    GhostPlayer* player = Player(ai);
    rt.StepFor(0.f);
    player->StartPlayback(Line(4, 10.f));
    Play(ai, 5, 0.1f);
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.f);
    EXPECT_TRUE(ai.positions.empty());

    // The interface lives inside a component here, so destroying its object ends the controller
    // while the player is still registered with it. Playback then waits without finishing.
    struct ComponentOpponent : engine::Component, Opponent {};
    auto* holder = rt.CreateObject("Opponent")->AddComponent<ComponentOpponent>();
    player->RegisterAiController(holder);
    rt.DestroyImmediate(&holder->Owner());
    Play(ai, 3, 0.1f);  // the controller is gone: the player stays idle instead of calling it
    EXPECT_TRUE(player->IsPlaying());
}

}  // namespace
