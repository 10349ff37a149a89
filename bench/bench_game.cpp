// Frames of the game as it runs: the real game scene (start screen, levels from content/levels, the
// knife, the torch and its 256² blade textures, the save store in a data folder), played headless on
// the fixed step by the autoplay bot through the same pointer input a player uses.
//
// Every iteration plays one level. A heating frame is one frame while the bot drags the torch over
// the blade (the painter, the counters and the blade's composite run in it); a travel frame is one
// frame from the GO! tap until the end screen shows (flip, drive, cuts, physics, the end-of-level
// save). The time reported is seconds per frame of that phase, averaged over the level.
//
// BM_StartUpFirstFrame is the start of the process's first game: StartGame and the first frame, in
// which the game scene is built (its sounds synthesised once per process, so only the first
// repetition is a cold start; later ones are a second game in a warm process). The music is built on
// a worker meanwhile; `music_ready_ms` is when it is ready to play, from the same start.
//
// BM_TravelFrameWithIdleObjects adds N papers built by the game's own paper builder beside the track,
// where the knife never reaches them: the difference between its arguments is what an idle object
// costs a frame.
//
// BM_TravelFrameDensePapers puts N papers, built the same way, in the knife's path: evenly over the
// 5 m after the start marker, so every one is cut and its halves fall among the others'. Its cost
// should grow in step with N.
#include <chrono>
#include <ctime>
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "content/audio/Sounds.h"
#include "content/levels/LevelScenes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/knife/AutoplayBot.h"
#include "game/meta/ProgressionLoop.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Game {
    testsupport::TempDir dir;
    engine::Runtime rt;
    AutoplayBot bot;

    Game() : rt(Options(dir)), bot(rt, 0.8f, 1) {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        content::StartGame(rt);
    }
    static engine::RuntimeOptions Options(const testsupport::TempDir& dir) {
        engine::RuntimeOptions o;
        o.dataDir = dir.Path();
        o.contentDir = content::ContentDir();
        return o;
    }
    bool OnScreen(const char* screen) { return bot.WaitForScreen(screen, 0); }
};

struct PhaseTimes {
    double heatSeconds = 0.0;
    double heatCpu = 0.0;  // the frame thread's own CPU time: work handed to other threads is not in it
    int64_t heatFrames = 0;
    double travelSeconds = 0.0;
    double travelCpu = 0.0;
    int64_t travelFrames = 0;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Papers beside the track, far enough out that nothing touches them.
void AddIdlePapers(engine::Runtime& rt, int count) {
    engine::SceneObject* root = rt.Find(content::LEVEL_ROOT_NAME);
    if (!root || count <= 0) return;
    const content::LevelObjectBuilder& paper = content::LevelObjectKinds().at("paper");
    for (int i = 0; i < count; ++i) {
        content::LevelObjectDesc desc;
        desc.kind = "paper";
        desc.name = "Idle paper " + std::to_string(i);
        desc.position = {40.f + static_cast<float>(i % 16) * 2.f, 0.6f, static_cast<float>(i / 16) * 2.f};
        desc.size = {1.2f, 1.4f, 0.02f};
        rt.BeginBatch();
        paper(rt, root->GetTransform(), desc);
        rt.EndBatch();
    }
}

// Papers across the track ahead of the start marker, where the knife cuts them.
void AddPapersInThePath(engine::Runtime& rt, int count) {
    engine::SceneObject* root = rt.Find(content::LEVEL_ROOT_NAME);
    GameManager* gm = GameManager::Instance();
    if (!root || !gm || count <= 0) return;
    const content::LevelObjectBuilder& paper = content::LevelObjectKinds().at("paper");
    const glm::vec3 start = root->GetTransform().InverseTransformPoint(gm->StartPos());
    for (int i = 0; i < count; ++i) {
        content::LevelObjectDesc desc;
        desc.kind = "paper";
        desc.name = "Dense paper " + std::to_string(i);
        desc.position = start + glm::vec3(0.f, 0.6f, 2.f + 5.f * static_cast<float>(i) / static_cast<float>(count));
        desc.size = {1.2f, 1.0f, 0.02f};
        rt.BeginBatch();
        paper(rt, root->GetTransform(), desc);
        rt.EndBatch();
    }
}

enum class Extra { Idle, InThePath };

// The travel frames, from the GO! tap to the end screen. Not inlined: scripts/callgrind_idle.sh
// counts the instructions of this function alone.
[[gnu::noinline]] void Travel(Game& g, int64_t maxFrames, PhaseTimes& out) {
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (g.OnScreen("LevelCompleteScreen") || g.OnScreen("GameOverScreen")) break;
        const auto s = Clock::now();
        const double cpu = ThreadCpuSeconds();
        g.rt.Step();
        out.travelCpu += ThreadCpuSeconds() - cpu;
        out.travelSeconds += std::chrono::duration<double>(Clock::now() - s).count();
        ++out.travelFrames;
    }
}

// One level as the bot plays it, timing the heating and the travel. False when the game got stuck.
bool PlayTimedLevel(Game& g, int extraPapers, Extra where, PhaseTimes& out) {
    constexpr int64_t MAX_FRAMES = 20000;
    if (!g.bot.WaitForScreen("StartScreen", MAX_FRAMES)) return false;
    // A level-up, a prize box or a new look may open over the start screen and take the tap.
    ProgressionLoop::AnswerPopUps(g.rt);
    if (!g.bot.TapButton("PLAY Button") ||
        !g.bot.WaitForScreen("GameScreen", MAX_FRAMES))
        return false;
    if (where == Extra::Idle) AddIdlePapers(g.rt, extraPapers);
    else AddPapersInThePath(g.rt, extraPapers);
    const int64_t frame0 = g.rt.GetTime().frameCount;
    const auto t0 = Clock::now();
    const double cpu0 = ThreadCpuSeconds();
    g.bot.Heat();
    out.heatCpu += ThreadCpuSeconds() - cpu0;
    out.heatSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    out.heatFrames += g.rt.GetTime().frameCount - frame0;
    if (!g.bot.TapButton("GO! Button")) return false;
    Travel(g, MAX_FRAMES, out);
    const bool complete = g.OnScreen("LevelCompleteScreen");
    if (!complete && !g.OnScreen("GameOverScreen")) return false;
    g.rt.RunFrames(30);
    return g.bot.TapButton(complete ? "NEXT Button" : "TRY AGAIN Button");
}

enum class Phase { Heating, Travel };

void RunLevels(benchmark::State& state, Phase phase, int extraPapers, Extra where = Extra::Idle) {
    Game g;
    PhaseTimes total;
    for (auto _ : state) {
        PhaseTimes level;
        if (!PlayTimedLevel(g, extraPapers, where, level)) {
            state.SkipWithError("the bot did not reach the end of the level");
            return;
        }
        const bool heat = phase == Phase::Heating;
        const int64_t frames = heat ? level.heatFrames : level.travelFrames;
        state.SetIterationTime((heat ? level.heatSeconds : level.travelSeconds) / static_cast<double>(std::max<int64_t>(1, frames)));
        total.heatCpu += level.heatCpu;
        total.travelCpu += level.travelCpu;
        total.heatFrames += level.heatFrames;
        total.travelFrames += level.travelFrames;
    }
    const int64_t frames = phase == Phase::Heating ? total.heatFrames : total.travelFrames;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frame_thread_cpu_us"] =
        1e6 * (phase == Phase::Heating ? total.heatCpu : total.travelCpu) / static_cast<double>(std::max<int64_t>(1, frames));
    state.counters["objects"] = static_cast<double>(g.rt.ObjectCount());
}

void BM_StartUpFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        testsupport::TempDir dir;
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        engine::Runtime rt(Game::Options(dir));
        const auto t0 = Clock::now();
        content::StartGame(rt);
        rt.Step();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        for (const char* music : {"music_menu", "music_play"}) content::Sounds::Get(music)->Wait();
        state.counters["music_ready_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
}
BENCHMARK(BM_StartUpFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeatingFrame(benchmark::State& state) { RunLevels(state, Phase::Heating, 0); }
BENCHMARK(BM_HeatingFrame)->UseManualTime()->Iterations(8)->Unit(benchmark::kMicrosecond);

void BM_TravelFrame(benchmark::State& state) { RunLevels(state, Phase::Travel, 0); }
BENCHMARK(BM_TravelFrame)->UseManualTime()->Iterations(8)->Unit(benchmark::kMicrosecond);

void BM_TravelFrameWithIdleObjects(benchmark::State& state) {
    RunLevels(state, Phase::Travel, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_TravelFrameWithIdleObjects)->Arg(4)->Arg(64)->Arg(128)->Arg(256)->UseManualTime()->Iterations(6)->Unit(benchmark::kMicrosecond);

void BM_TravelFrameDensePapers(benchmark::State& state) {
    RunLevels(state, Phase::Travel, static_cast<int>(state.range(0)), Extra::InThePath);
}
BENCHMARK(BM_TravelFrameDensePapers)->Arg(4)->Arg(16)->Arg(64)->Arg(256)->UseManualTime()->Iterations(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
