/*
 * Exercises recording, saving, listing, loading and playback of ghost runs against a running
 * engine Runtime and temporary folders. The common path is StartRecording, then a StepFor and
 * Record pair that adds samples on a fixed time grid, FinishRecording to write them, LoadGhostData
 * to read them back, and a GhostPlayer that feeds the result to a stub opponent. GhostManager is
 * reached through Instance() and holds the current samples, the rate and the list of names, so the
 * order of calls within a test matters. Time moves only through StepFor, which lets expected
 * samples and finishing steps be worked out by hand. Failures are checked through an empty result
 * together with captured log messages.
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

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/ghosts/GhostManager.h"
#include "framework/gameplay/ghosts/GhostPlayer.h"
#include "support/TempDir.h"

#include <sys/stat.h>

using OVGameplay::GhostManager;
using OVGameplay::GhostPlayer;
namespace GhostFile = OVGameplay::GhostFile;

namespace {

// Records what the player hands the opponent.
struct Opponent : OVGameplay::IGhostPlayerInterface {
    std::vector<glm::vec3> positions;
    std::vector<std::pair<int, int>> events;  // (step, event)
    // Stays -1 until Finish is called. Play numbers steps from 1, so -1 cannot be mistaken for a
    // real step.
    int finishedAtStep = -1;
    // Advanced by Play before each frame; the callbacks stamp their events and the finish with it.
    int step = 0;
    bool moving = true;
    float rubberBand = 1.f;
    // The rotation is dropped, so playback tests can check positions only.
    void SetRecordData(const glm::vec3& p, const glm::quat&) override { positions.push_back(p); }
    void TriggerEvent(int e) override { events.emplace_back(step, e); }
    void Finish() override { finishedAtStep = step; }
    bool IsMoving() override { return moving; }
    float RubberbandingValue() override { return rubberBand; }
};

// Builds a sample at x on the X axis with the identity rotation (glm::quat takes w first). The
// events argument is a set of bits, not an event number: 1 << 27 carries event 27, and 36 carries
// events 2 and 5.
GhostManager::Frame F(float x, int events = 0) { return {{x, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f), events}; }

// Binary mode keeps every byte as stored. A file that cannot be opened yields an empty string
// rather than a failure.
std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Members are built in declaration order and destroyed in reverse. The folder must come before the
// Runtime that is given its path, and it outlives that Runtime; the manager is fetched once the
// Runtime exists.
struct GhostFixture : ::testing::Test {
    testsupport::TempDir dir;
    engine::Runtime rt{engine::RuntimeOptions{.dataDir = dir.Path()}};
    GhostManager* manager = GhostManager::Instance();
    engine::LogCapture log;

    // Path of a recording in the writable data folder, where FinishRecording puts its files. The
    // name is passed without folder or extension, as LoadGhostData takes it.
    std::filesystem::path Authored(const std::string& name) { return dir.Path() / "GhostData" / (name + ".bytes"); }
    // Supplies a recording as a registered resource, so nothing is written to the data folder. The
    // key needs both the folder and the extension, although LoadGhostData is given the bare name.
    void Ship(const std::string& name, const std::string& bytes) { rt.RegisterResource("GhostData/" + name + ".bytes", bytes); }

    // Frame step of exactly dt; playback runs in the late hook so every step is one of these.
    GhostPlayer* Player(Opponent& ai, glm::vec3 start = glm::vec3(0.f)) {
        auto* o = rt.CreateObject("Ghost");
        // Set before playback starts, because the slide-in begins from where the object stands.
        o->GetTransform().SetPosition(start);
        auto* player = o->AddComponent<GhostPlayer>();
        player->m_fixedUpdate = false;
        // The player is handed the opponent's address, so the opponent has to stay alive for as
        // long as the player may be stepped.
        player->RegisterAiController(&ai);
        return player;
    }
    // The counter goes up before the frame runs, so a callback in the first frame sees step 1. It
    // carries on across calls: Play(1) followed by Play(10) ends at step 11.
    void Play(Opponent& ai, int steps, float dt) {
        for (int i = 0; i < steps; ++i) {
            ++ai.step;
            rt.StepFor(dt);
        }
    }
};

TEST_F(GhostFixture, SamplesFallOnTheRateGridInterpolatedBetweenReportedPoses) {
    rt.StepFor(0.f);
    const double t0 = engine::Time::TimeSinceLevelLoad();
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    // 0.02 s lies before the first grid time of 1/30 s, so this call adds no sample and only the
    // one taken at the start exists.
    rt.StepFor(0.02f);
    manager->Record({0.2f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(manager->RecordedFrames().size(), 1u);
    rt.StepFor(0.07f);
    // The values expected below hold only if the clock really moved by 0.09 s, hence the hard stop
    // here.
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
    EXPECT_EQ(frames.size(), 3u);
}

TEST_F(GhostFixture, EventsLandOnTheNextSampleAndNegativeNumbersAreRefused) {
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    manager->RecordEvent(2);
    manager->RecordEvent(5);
    manager->RecordEvent(-1);
    // The single error belongs to -1; events 2 and 5 log none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    rt.StepFor(0.07f);  // two samples in one step: only the first carries the events
    manager->Record({1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    const auto& frames = manager->RecordedFrames();
    ASSERT_EQ(frames.size(), 3u);
    // Events 2 and 5 set bits 2 and 5: 4 + 32 = 36. The refused -1 leaves no trace in the set.
    EXPECT_EQ(frames[1].frameEvent, 36);
    EXPECT_EQ(frames[2].frameEvent, 0);
}

// Event e is bit e mod 32; a sample's set is kept when its float slot holds it exactly, else that
// sample carries no events and a warning says so.
TEST_F(GhostFixture, EveryEventNumberMapsToItsBitAndOnlyInexactSetsAreDropped) {
    // A float has 24 significant bits, so a set survives when its lowest and highest bits span at
    // most 24 places. Events 0 and 23 span 24 and are kept; 0 and 24 span 25 and are dropped. Bit
    // 31 is the sign bit of the stored int32_t, so event 31 alone reads as the minimum value, a
    // power of two that a float holds.
    const struct {
        std::vector<int> events;
        int32_t stored;
        bool warned;
    } cases[] = {
        {{24}, 1 << 24, false},
        {{31}, std::numeric_limits<int32_t>::min(), false},
        {{24, 31}, static_cast<int32_t>(0x81000000u), false},  // eight bits apart: exact
        {{32}, 1, false},
        {{39, 67}, 0x88, false},                                 // 39 -> 7, 67 -> 3
        {{63, 100}, 0, true},                                    // 63 -> 31, 100 -> 4: 27 bits apart
        {{0, 23}, (1 << 23) | 1, false},                        // the widest exact span from bit 0
        {{0, 24}, 0, true},
        {{1, 30}, 0, true},
        {{0, 31}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.events));
        // Log counts are asserted per case, so messages from the previous case must go first.
        log.Clear();
        rt.StepFor(0.f);
        manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
        for (int e : c.events) manager->RecordEvent(e);
        // 0.04 s passes 1/30 s but not 2/30 s, giving one sample after the start; that sample,
        // index 1, receives the events.
        rt.StepFor(0.04f);
        manager->Record({1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
        ASSERT_EQ(manager->RecordedFrames().size(), 2u);
        const int32_t stored = manager->RecordedFrames()[1].frameEvent;
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warned ? 1 : 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        // What is kept reads back from the file as written.
        GhostFile::Contents back;
        std::string error;
        ASSERT_TRUE(GhostFile::Decode(GhostFile::Encode(1.0, 30.0, manager->RecordedFrames()), back, error)) << error;
        EXPECT_EQ(back.frames[1].frameEvent, stored);
    }
}

TEST_F(GhostFixture, EventsAboveBit23PlayBack) {
    Opponent ai;
    GhostPlayer* player = Player(ai);
    player->m_lerpTime = 0.f;
    rt.StepFor(0.f);
    Ship("Track_lhigh_g0", GhostFile::Encode(1.0, 10.0, {F(0), F(1, std::numeric_limits<int32_t>::min()), F(2, 1 << 27)}));
    auto data = manager->LoadGhostData("Track_lhigh_g0");
    ASSERT_TRUE(data);
    player->StartPlayback(*data);
    // Samples are 0.1 s apart. Step 1 is at 0.06 s, heading for sample 1, and fires its event 31;
    // step 2 is at 0.12 s, heading for sample 2, and fires event 27. Step 3, at 0.18 s, is still
    // in the second interval and fires nothing again, and step 4 passes the end at 0.2 s.
    Play(ai, 4, 0.06f);
    EXPECT_EQ(ai.events, (std::vector<std::pair<int, int>>{{1, 31}, {2, 27}}));
}

TEST_F(GhostFixture, RatesThatWouldNeverFinishASampleGridAreRefused) {
    // 0.009 and 1001 lie just outside the range of 0.01 to 1000 that the loader accepts; the
    // others are zero, negative, not finite, or far too large or small.
    for (float rate : {1e30f, 0.f, -30.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1001.f,
                       1e-40f, 0.009f}) {
        log.Clear();
        manager->m_frameRate = rate;
        manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
        rt.StepFor(0.05f);
        manager->Record({1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));  // returns: no endless grid
        EXPECT_FALSE(manager->IsRecording()) << rate;
        // One error covers both calls: a Record that follows a refused start does not add a second
        // message.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << rate;
    }
}

TEST_F(GhostFixture, ARecordingRoundTripsThroughItsFileAndPlaysBackPosesAndEvents) {
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    // Events are reported before the step that takes the sample, so those given at i = 1 are
    // waiting when sample 1 is written.
    for (int i = 1; i <= 12; ++i) {
        if (i == 1) manager->RecordEvent(3);   // lands on sample 1, the first interval
        if (i == 6) manager->RecordEvent(23);  // the highest event the float slot keeps exactly
        if (i == 6) manager->RecordEvent(0);
        rt.StepFor(1.f / 30.f);
        const float t = static_cast<float>(i) / 30.f;
        // Position and rotation both change with time, so swapped or lost components would show up
        // when the file is read back.
        manager->Record({t * 3.f, 1.f, -t}, glm::angleAxis(t, glm::vec3(0.f, 1.f, 0.f)));
    }
    // Returns the bare name, built from the track id and the first free number, or an empty string
    // when nothing was saved.
    const std::string name = manager->FinishRecording("12");
    EXPECT_EQ(name, "Track_l12_g0");
    const std::string bytes = FileBytes(Authored(name));
    const size_t n = manager->RecordedFrames().size();
    // A lower bound, because the summed steps may land just before or just after the last grid
    // time, so the last sample may or may not be taken.
    EXPECT_GE(n, 12u);
    // The header is 20 bytes: two doubles, time and rate, then a 32-bit count at offset 16. Each
    // sample is eight floats, 32 bytes: three for position, four for rotation and one for the
    // events. Thirteen samples would make 20 + 416 = 436 bytes.
    EXPECT_EQ(bytes.size(), 20 + 32 * n);
    // Reading the lowest byte is enough, since the count here is far below 128.
    EXPECT_EQ(static_cast<int32_t>(bytes[16]), static_cast<int32_t>(n));  // little-endian count
    EXPECT_EQ(std::bit_cast<double>(*reinterpret_cast<const uint64_t*>(bytes.data() + 8)), 30.0);

    auto data = manager->LoadGhostData(name);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_fileName, name);
    EXPECT_FLOAT_EQ(data->m_frameRate, 30.f);
    ASSERT_EQ(data->m_frames.size(), n);
    for (size_t i = 0; i < n; ++i) {
        // Exact comparison, not a tolerance: the file holds the same floats as memory, so any
        // rounding or renormalising on the way would fail here.
        EXPECT_EQ(data->m_frames[i].position, manager->RecordedFrames()[i].position) << i;
        EXPECT_EQ(data->m_frames[i].rotation, manager->RecordedFrames()[i].rotation) << i;
        EXPECT_EQ(data->m_frames[i].frameEvent, manager->RecordedFrames()[i].frameEvent) << i;
    }

    // Played in half-sample steps, the slide-in turned off: step k is at sample k / 2.
    Opponent ai;
    GhostPlayer* player = Player(ai);
    player->m_lerpTime = 0.f;
    rt.StepFor(0.f);  // first-frame hook
    player->StartPlayback(*data);
    // The track ends at step 2(n - 1), so 2n + 2 steps leave four to spare in which nothing more
    // may reach the opponent.
    Play(ai, 2 * static_cast<int>(n) + 2, 1.f / 60.f);
    // Sample 1's event fires while playback is inside the first interval; two events in bit order.
    ASSERT_EQ(ai.events.size(), 3u);
    EXPECT_EQ(ai.events[0], std::make_pair(1, 3));
    EXPECT_EQ(ai.events[1].second, 0);
    EXPECT_EQ(ai.events[2].second, 23);
    EXPECT_EQ(ai.events[1].first, ai.events[2].first);
    ASSERT_GE(ai.positions.size(), 3u);
    // Step 1 is half a sample in, midway between samples 0 and 1; step 2 falls on sample 1 itself.
    EXPECT_NEAR(ai.positions[0].x, (data->m_frames[0].position.x + data->m_frames[1].position.x) / 2.f, 1e-3f);
    EXPECT_NEAR(ai.positions[1].x, data->m_frames[1].position.x, 1e-3f);
    // One step of slack, because the summed float time can reach the end slightly early or late.
    EXPECT_NEAR(ai.finishedAtStep, 2 * (static_cast<int>(n) - 1), 1);
    // The step that finishes hands over no pose, so there is one pose for each step before it.
    EXPECT_EQ(static_cast<int>(ai.positions.size()), ai.finishedAtStep - 1);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(GhostFixture, SavesNeverOverwriteAndListingStopsAtTheFirstGap) {
    const std::string shipped = GhostFile::Encode(1.0, 30.0, {F(0), F(1)});
    Ship("Track_l7_g0", shipped);
    Ship("Track_l7_g1", shipped);
    // Number 3 can be listed only if number 2 is found too. The resources do not hold 2, so both
    // places have to be probed for each number.
    Ship("Track_l7_g3", shipped);
    // Someone else's file already holds g2 in the writable folder: it is listed and kept.
    std::filesystem::create_directories(dir.Path() / "GhostData");
    { std::ofstream(Authored("Track_l7_g2"), std::ios::binary) << shipped; }

    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    rt.StepFor(0.04f);
    manager->Record({1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    // Numbers 0 to 3 are taken, across both places, so the first free one is 4.
    EXPECT_EQ(manager->FinishRecording("7"), "Track_l7_g4");
    // Finishing does not discard the samples: a second call saves the same recording again under
    // the next number.
    EXPECT_EQ(manager->FinishRecording("7"), "Track_l7_g5");
    EXPECT_EQ(FileBytes(Authored("Track_l7_g2")), shipped);

    manager->BuildRandomisedListOfFilenamesForLevel("7");
    std::vector<std::string> seen;
    // Twelve draws make two full rounds over six names.
    for (int i = 0; i < 12; ++i) seen.push_back(manager->LoadRandomGhostData()->m_fileName);
    // Six recordings, each once per round, the same order every round.
    std::vector<std::string> round(seen.begin(), seen.begin() + 6);
    // The shuffled order is unknown, so the round is sorted before its names are compared.
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, (std::vector<std::string>{"Track_l7_g0", "Track_l7_g1", "Track_l7_g2", "Track_l7_g3", "Track_l7_g4",
                                               "Track_l7_g5"}));
    EXPECT_TRUE(std::equal(seen.begin(), seen.begin() + 6, seen.begin() + 6));

    // A new build replaces the previous list. A track without recordings leaves it empty, and
    // drawing from it gives nothing instead of a name left over from track 7.
    manager->BuildRandomisedListOfFilenamesForLevel("none");
    EXPECT_FALSE(manager->LoadRandomGhostData());
}

TEST_F(GhostFixture, TrackIdsThatWouldLeaveTheFolderAreRefused) {
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    for (const char* id : {"../x", "a/b", "..", "a\\b", ""}) {
        log.Clear();
        EXPECT_EQ(manager->FinishRecording(id), "") << id;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot create file.")) << id;
        // The loader is given a name holding the same id and must come back empty as well.
        EXPECT_FALSE(manager->LoadGhostData(std::string("Track_l") + id + "_g0")) << id;
    }
    // The refusal comes before any work on disk: not even the GhostData folder is created.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "GhostData"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Track_lx_g0.bytes"));
}

TEST(GhostSaving, WithoutADataFolderTheRecordingStaysInMemory) {
    // Default options name no data folder, so saving has nowhere to write.
    engine::Runtime rt;
    engine::LogCapture log;
    GhostManager* manager = GhostManager::Instance();
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    rt.StepFor(0.04f);
    manager->Record({1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(manager->FinishRecording("1"), "");
    // The message joins the reason and the general failure with a line break, so both parts are
    // matched together.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no writable data folder\n Cannot create file."));
    EXPECT_EQ(manager->RecordedFrames().size(), 2u);
}

TEST_F(GhostFixture, ARecordingTooShortToPlayIsNotSaved) {
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    // Only the sample from StartRecording exists. Playback moves between neighbouring samples, so
    // a single one has no interval to play.
    EXPECT_EQ(manager->FinishRecording("1"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be played"));
    EXPECT_FALSE(std::filesystem::exists(Authored("Track_l1_g0")));
    EXPECT_EQ(manager->RecordedFrames().size(), 1u) << "the sample stays in memory";
}

// --- malformed files

std::string Header(double time, double rate, int32_t count) {
    // Encoding no samples yields the bare 20-byte header. The count at offset 16 is then
    // overwritten, so the header promises samples that do not follow it.
    std::string out = GhostFile::Encode(time, rate, {});
    std::memcpy(out.data() + 16, &count, 4);
    return out;
}

TEST_F(GhostFixture, MalformedFilesLogOneErrorAndYieldNoRecording) {
    const std::string good = GhostFile::Encode(2.0, 30.0, {F(0), F(1), F(2)});
    auto withFloat = [&](size_t slot, float v) {
        std::string b = good;
        // Slots count floats after the 20-byte header, eight to a sample, so 8 + k is field k of
        // sample 1: 0 to 2 position, 3 to 6 rotation with w last, 7 events. Slot 8 + 1 is at byte
        // 20 + 36 = 56.
        std::memcpy(b.data() + 20 + 4 * slot, &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each entry breaks one rule. With 32 bytes a sample, 1 << 27 samples need 2^32 bytes, which
    // is 0 in 32 bits; one sample more gives 32, and that entry does carry 32 bytes, so only a
    // wider size calculation notices. Squaring a rotation component of 3e38 overflows a float.
    // Setting slot 8 + 6 to 0 clears w, the only nonzero part of the identity rotation.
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
        {"no samples", GhostFile::Encode(1.0, 30.0, {})},
        {"one sample", GhostFile::Encode(1.0, 30.0, {F(0)})},
        {"rate that narrows to a denormal", GhostFile::Encode(1.0, 1e-40, {F(0), F(1)})},
        {"rate below the least", GhostFile::Encode(1.0, 0.001, {F(0), F(1)})},
        {"rate a float still holds", GhostFile::Encode(1.0, 3e38, {F(0), F(1)})},
        {"rotation of huge components", withFloat(8 + 3, 3e38f)},
        {"rotation of huge negative components", withFloat(8 + 6, -3e38f)},
        {"rotation of length zero", withFloat(8 + 6, 0.f)},
        {"position far beyond any world", withFloat(8 + 2, 3e38f)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "Track_lbad_g" + std::to_string(i);
        Ship(name, cases[i].bytes);
        log.Clear();
        EXPECT_FALSE(manager->LoadGhostData(name)) << cases[i].what;
        // One error per file: a rejected recording must not set off a chain of follow-up messages.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << cases[i].what;
        EXPECT_TRUE(log.Contains("\n Cannot read from file.")) << cases[i].what;
    }
    // At the edges a recording still reads: the rate bounds, a slightly denormalised rotation.
    for (const std::string& bytes : {GhostFile::Encode(1.0, 0.01, {F(0), F(1)}), GhostFile::Encode(1.0, 1000.0, {F(0), F(1)}),
                                     withFloat(8 + 6, 1.2f)}) {
        Ship("Track_ledge_g0", bytes);
        EXPECT_TRUE(manager->LoadGhostData("Track_ledge_g0"));
    }
    // Trailing bytes past the promised samples are not read.
    Ship("Track_lok_g0", good + "extra");
    auto ok = manager->LoadGhostData("Track_lok_g0");
    ASSERT_TRUE(ok);
    // The count in the header decides how many samples are read, not the length of the file.
    EXPECT_EQ(ok->m_frames.size(), 3u);

    log.Clear();
    EXPECT_FALSE(manager->LoadGhostData("Track_lmissing_g0"));
    // An absent recording is reported as a failure to open, which sets it apart from the malformed
    // ones above that fail to read.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\n Cannot open file."));
}

// A recording's place may hold something that is not a recording file: each is refused by name, at
// once, and probing for recordings never opens them.
TEST(GhostFiles, OnlyRegularFilesUpToTheCapAreReadAndExistenceIsAStat) {
    // Declared before the Runtime, so both folders outlive it.
    testsupport::TempDir content, data;
    engine::Runtime rt{engine::RuntimeOptions{.dataDir = data.Path(), .contentDir = content.Path()}};
    GhostManager* manager = GhostManager::Instance();
    const std::string good = GhostFile::Encode(1.0, 30.0, {F(0), F(1)});
    for (const auto& root : {content.Path(), data.Path()}) std::filesystem::create_directories(root / "GhostData");
    auto at = [](const std::filesystem::path& root, const std::string& name) { return root / "GhostData" / (name + ".bytes"); };

    // Track "c": hostile files in the content folder; track "d": in the data folder.
    for (const auto& [track, root] : {std::pair{std::string("c"), content.Path()}, std::pair{std::string("d"), data.Path()}}) {
        // Opening a FIFO for reading blocks until a writer appears, so an implementation that
        // opened it would hang here.
        ASSERT_EQ(::mkfifo(at(root, "Track_l" + track + "_g0").c_str(), 0600), 0);
        // /dev/zero never reaches an end, so reading this link to its end would not return. It
        // also shows that the link's target is what gets judged.
        std::filesystem::create_symlink("/dev/zero", at(root, "Track_l" + track + "_g1"));
        std::filesystem::create_directory(at(root, "Track_l" + track + "_g2"));
        {
            std::ofstream big(at(root, "Track_l" + track + "_g3"), std::ios::binary);
            // Seeking to the cap and writing one byte gives a file of cap + 1 bytes, the smallest
            // size over the limit, without writing out the rest.
            big.seekp(static_cast<std::streamoff>(engine::file_caps::GHOST));
            big.put('\0');
        }
        // The one valid recording sits behind the four bad entries, so it is listed only if each
        // of those counts as present.
        std::ofstream(at(root, "Track_l" + track + "_g4"), std::ios::binary) << good;
    }
    // Indexed by the recording number: the FIFO, the link to a device, the folder, the oversized
    // file.
    const char* why[] = {"is not a regular file", "is not a regular file", "is a folder", "is larger than the 16 MiB allowed"};
    for (const std::string track : {"c", "d"}) {
        manager->BuildRandomisedListOfFilenamesForLevel(track);  // five names, nothing opened
        const std::filesystem::path root = track == "c" ? content.Path() : data.Path();
        for (int g = 0; g < 4; ++g) {
            SCOPED_TRACE(track + std::to_string(g));
            engine::LogCapture log;
            const std::string name = "Track_l" + track + "_g" + std::to_string(g);
            EXPECT_FALSE(manager->LoadGhostData(name));
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, at(root, name).string() + ": " + why[g]));
            EXPECT_TRUE(log.Contains("\n Cannot open file."));
        }
        EXPECT_TRUE(manager->LoadGhostData("Track_l" + track + "_g4"));
        engine::LogCapture quiet;
        int loaded = 0;
        // Five draws go once round the five listed names. The four bad ones use up their turn and
        // give nothing, so only number 4 counts.
        for (int i = 0; i < 5; ++i) loaded += manager->LoadRandomGhostData() ? 1 : 0;
        EXPECT_EQ(loaded, 1);
    }
    // A new recording never takes the name of what is there, file or not.
    manager->StartRecording({0.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    rt.StepFor(0.04f);
    manager->Record({1.f, 0.f, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(manager->FinishRecording("d"), "Track_ld_g5");
}

TEST(GhostFloats, FloatsToFramesNeverReadsPastItsInput) {
    std::vector<float> floats = GhostManager::FramesToFloats({F(1, 5), F(2, 36)});
    // Two samples of eight floats each.
    EXPECT_EQ(floats.size(), 16u);
    // The caller asks for 1000 samples but the input holds 16 floats, so the result stops at the
    // two that are complete.
    auto frames = GhostManager::FloatsToFrames(floats, 1000);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].frameEvent, 36);
    // A negative count gives an empty result, even though samples are available.
    EXPECT_TRUE(GhostManager::FloatsToFrames(floats, -3).empty());
}

// --- playback

GhostManager::GhostData Line(int samples, float rate, std::vector<int> events = {}) {
    // Position x equals the sample index, so at time t the path is at x = t × rate. Five samples
    // at 10 per second span four intervals, and playback ends after 0.4 s, although samples / rate
    // is 0.5.
    GhostManager::GhostData d{"line", samples / rate, rate, {}};
    // Entries in events are bit sets by sample index, and samples past the end of the list get 0.
    // The list {0, 4} gives sample 1 event 2.
    for (int i = 0; i < samples; ++i) d.m_frames.push_back(F(static_cast<float>(i), i < static_cast<int>(events.size()) ? events[i] : 0));
    return d;
}

TEST_F(GhostFixture, PlaybackEndsWhenTheLastIntervalIsReachedAndSlidesInFromTheStart) {
    Opponent ai;
    GhostPlayer* player = Player(ai, {100.f, 0.f, 0.f});
    rt.StepFor(0.f);
    player->StartPlayback(Line(5, 10.f));  // 0.4 s of track
    player->m_lerpTime = 0.2f;
    Play(ai, 1, 0.05f);
    // Half way through the slide: between where it stood (100) and the path (0.5).
    ASSERT_EQ(ai.positions.size(), 1u);
    // The weight is elapsed time over slide time, 0.05 / 0.2 = 0.25, so x is 100 - 99.5 × 0.25 =
    // 75.125.
    EXPECT_NEAR(ai.positions[0].x, 100.f + (0.5f - 100.f) * 0.25f, 1e-3f);
    Play(ai, 10, 0.05f);
    EXPECT_EQ(ai.finishedAtStep, 8);  // 8 × 0.05 = 0.4 s = (N − 1) / rate
    // The last pose comes from step 7, at 0.35 s, where x is 3.5; step 8 only finishes.
    EXPECT_NEAR(ai.positions.back().x, 3.5f, 1e-3f);
    EXPECT_EQ(ai.positions.size(), 7u);
}

TEST_F(GhostFixture, StartPlaybackAndTheResetEventRestartFromTheBeginning) {
    Opponent ai;
    GhostPlayer* player = Player(ai);
    player->m_lerpTime = 0.f;
    rt.StepFor(0.f);
    player->StartPlayback(Line(3, 10.f, {0, 4}));
    Play(ai, 5, 0.1f);
    // Playback has to have finished first, or the second start below would not show a restart
    // after the end.
    ASSERT_NE(ai.finishedAtStep, -1);
    // Assigning in place clears the records and the step counter while keeping the address the
    // player was registered with.
    ai = Opponent{};
    player->StartPlayback(Line(3, 10.f, {0, 4}));
    Play(ai, 1, 0.05f);
    EXPECT_EQ(ai.finishedAtStep, -1);
    EXPECT_EQ(ai.events, (std::vector<std::pair<int, int>>{{1, 2}}));
    // A static call that needs no player; the one in this scene is sent back to time 0.
    GhostPlayer::SendGhostResetEvent();
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.f);
    Play(ai, 1, 0.05f);
    EXPECT_EQ(ai.events.size(), 2u);  // the first interval's events fire again after the reset
}

TEST_F(GhostFixture, SpeedFactorsBelowZeroOrNotFiniteHoldPlaybackAtItsStart) {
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
        // A held player still hands over a pose in each of the 20 steps; only its time stands
        // still.
        EXPECT_EQ(ai.positions.size(), 20u) << factor;
        // The opponent goes out of scope with this pass of the loop, so the player holding its
        // address has to be gone before the next StepFor.
        rt.DestroyImmediate(&player->Owner());
    }
    // A factor of 2 runs the track in half the time; without rubber banding time runs at step length.
    Opponent fast;
    fast.rubberBand = 2.f;
    GhostPlayer* player = Player(fast);
    rt.StepFor(0.f);
    player->StartPlayback(Line(4, 10.f));
    Play(fast, 2, 0.1f);
    // Two steps of 0.1 s at factor 2 give 0.4 s. Four samples at 10 per second end at 0.3 s, so
    // the time is not clamped to the end of the track.
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.4f);
}

TEST_F(GhostFixture, NothingAdvancesWhileTheOpponentStandsOrIsGone) {
    Opponent ai;
    ai.moving = false;
    GhostPlayer* player = Player(ai);
    rt.StepFor(0.f);
    player->StartPlayback(Line(4, 10.f));
    Play(ai, 5, 0.1f);
    EXPECT_FLOAT_EQ(player->PlaybackTime(), 0.f);
    EXPECT_TRUE(ai.positions.empty());

    // Being both a component and an opponent, it dies with its owning object while the player is
    // still registered with it. Its moving flag keeps the default of true, so a player that stays
    // idle afterwards does so because the controller is gone.
    struct ComponentOpponent : engine::Component, Opponent {};
    auto* holder = rt.CreateObject("Opponent")->AddComponent<ComponentOpponent>();
    player->RegisterAiController(holder);
    rt.DestroyImmediate(&holder->Owner());
    Play(ai, 3, 0.1f);  // the controller is gone: the player stays idle instead of calling it
    // Losing the controller does not end playback; it stays active without advancing the opponent.
    EXPECT_TRUE(player->IsPlaying());
}

}  // namespace
