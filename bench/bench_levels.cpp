// Loading and placing a level's scenes with the game's own object builders (content::RegisterAll:
// papers and blocks get their meshes, colliders, bodies and cut behaviours, as in play): the LoadStage
// request plus the frame in which the start, level and final scenes are built, their roots placed end
// to end and registered. Data: the shipped levels in content/levels, and synthetic levels of 40 and
// 200 objects in the shipped format; the start-up parse of every level file.
//
// The worst level the reader lets through: papers stacked on one spot meet pairwise in physics, so
// a level's cost grows with the square of its overlapping objects. BM_OverlappingPapers times the
// load frame and the next 30 frames (half a second of play) of 64, 128 and 256 (the most a level may
// have, content::MAX_LEVEL_OBJECTS) papers on one spot.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/levels/LevelScenes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/scenes/SceneHandler.h"

namespace {

using OVGameplay::SceneHandler;

// A level of `count` objects in the shipped format (track, markers, papers, blocks, decor); with
// `stacked`, every paper on one spot.
std::string SyntheticLevel(const std::string& name, int count, bool stacked = false) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"kind", "track"}, {"position", {0, -0.1, 40}}, {"size", {1.6, 0.2, 80}}});
    objects.push_back({{"kind", "start_marker"}, {"position", {0, 0, 1}}});
    objects.push_back({{"kind", "end_trigger"}, {"position", {0, 1, 70}}});
    objects.push_back({{"kind", "stab_target"}, {"position", {0, 0.6, 74}}});
    for (int i = 4; i < count; ++i) {
        const char* kind = stacked ? "paper" : i % 5 == 0 ? "block" : (i % 7 == 0 ? "decor" : "paper");
        objects.push_back({{"kind", kind},
                           {"name", std::string(kind) + " " + std::to_string(i)},
                           {"position", {0, 0.6, stacked ? 6.0 : 2.0 + i * 1.6}},
                           {"rotation", {0, i * 3.0, 0}},
                           {"size", {1.2, 1.4, 0.02}}});
    }
    return nlohmann::json{{"name", name},
                          {"root", {{"start", {0, 0, 0}}, {"end", {0, 0, 80}}, {"endForward", {0, 0, 1}}}},
                          {"objects", objects}}
        .dump();
}

struct Fixture {
    engine::Runtime rt;
    SceneHandler* handler = nullptr;

    explicit Fixture(bool synthetic, int objects = 40, bool stacked = false) : rt(Options()) {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        content::RegisterAll(rt);
        rt.BeginBatch();
        handler = rt.CreateObject("SceneHandler")->AddComponent<SceneHandler>();
        handler->LoadSettings(rt, content::SCENE_HANDLER_SETTINGS);
        if (synthetic) {
            content::RegisterLevelScene(rt, SyntheticLevel("Synthetic", objects, stacked), "synthetic");
            auto list = std::make_shared<OVGameplay::SimpleSceneListData>();
            list->levels.push_back({"synthetic", SceneReference("Synthetic")});
            handler->m_simple = list;
            handler->m_loader = SceneHandler::LoadType::SIMPLE_SCENE;
        }
        rt.EndBatch();
    }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.contentDir = content::ContentDir();
        return o;
    }
    void Unload() {
        handler->UnloadAll(nullptr);
        rt.RunFrames(2);
    }
};

void BM_LoadShippedLevel(benchmark::State& state) {
    Fixture f(false);
    const int stage = static_cast<int>(state.range(0));
    std::string pieces;
    for (auto _ : state) {
        f.handler->LoadStage(stage, nullptr, true);
        f.rt.Step();
        state.PauseTiming();
        if (pieces.empty())
            for (const std::string& name : f.handler->LoadedSceneNames().at(stage)) pieces += (pieces.empty() ? "" : " ") + name;
        f.Unload();
        state.ResumeTiming();
    }
    state.SetLabel(pieces);
}
// Hand-made levels 1, 7 and 14, and level 40, put together from ten pieces.
BENCHMARK(BM_LoadShippedLevel)->Arg(0)->Arg(6)->Arg(13)->Arg(39)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelOfNObjects(benchmark::State& state) {
    Fixture f(true, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.handler->LoadStage(0, nullptr, true);
        f.rt.Step();
        state.PauseTiming();
        f.Unload();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadLevelOfNObjects)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_OverlappingPapers(benchmark::State& state) {
    Fixture f(true, static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        f.handler->LoadStage(0, nullptr, true);
        f.rt.RunFrames(31);
        state.PauseTiming();
        f.Unload();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OverlappingPapers)->Arg(64)->Arg(128)->Arg(content::MAX_LEVEL_OBJECTS)->Unit(benchmark::kMillisecond);

// Reading and parsing every level file, as the game does once at start-up.
void BM_RegisterAllLevels(benchmark::State& state) {
    for (auto _ : state) {
        engine::Runtime rt(Fixture::Options());
        benchmark::DoNotOptimize(content::RegisterLevelScenes(rt));
    }
}
BENCHMARK(BM_RegisterAllLevels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
