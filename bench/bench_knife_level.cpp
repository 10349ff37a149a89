// Knife play frames: bending cut halves, and whole headless levels with physics.
#include <benchmark/benchmark.h>

#include "content/Content.h"
#include "content/levels/LevelScenes.h"
#include "content/knife/KnifeMeshes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "game/knife/BendMesh.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateManager.h"
#include "game/knife/KnifeController.h"

namespace {

// One frame of 20 halves bending (a 4×6×4 grid box each, every vertex inside the slab).
void BM_BendingFrame20Halves(benchmark::State& state) {
    engine::Runtime rt;
    engine::SceneObject* slicer = rt.CreateObject("Slicer");
    slicer->GetTransform().SetPosition({0.f, 0.f, -0.9f});
    // The manager is a global instance and is handed the address of a transform that lives in this
    // function's runtime.
    GameManager::Instance()->RegisterSlicer(&slicer->GetTransform());
    auto mesh = content::GridBox({0.8f, 0.9f, 0.5f}, {4, 6, 4});
    for (int i = 0; i < 20; ++i) {
        // The batch stays open until the filter and tag references are assigned, so the object is
        // fully wired when it closes.
        rt.BeginBatch();
        engine::SceneObject* o = rt.CreateObject("Half");
        o->GetTransform().SetPosition({0.f, 0.45f, 0.f});
        auto* filter = o->AddComponent<engine::MeshFilter>();
        // All 20 halves are given the same mesh, which is why one vertex count read after the loop
        // describes each half.
        filter->SetSharedMesh(mesh);
        auto* tag = o->AddComponent<SlicedTag>();
        // Odd halves take the positive side and even ones the negative, ten of each.
        tag->SideTag = i % 2 ? SlicedTag::Side::POS : SlicedTag::Side::NEG;
        auto* bend = o->AddComponent<BendMesh>();
        bend->m_meshFilter = filter;
        bend->m_slicedTag = tag;
        rt.EndBatch();
    }
    for (auto _ : state) rt.Step();
    state.counters["vertices_per_half"] = static_cast<double>(mesh->VertexCount());
}
BENCHMARK(BM_BendingFrame20Halves)->Unit(benchmark::kMicrosecond);

// A whole level, headless on a fixed step: heating with a moving finger, then the knife cuts its way
// to the stab target. Reported per frame.
void BM_HeadlessLevelFrame(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::RuntimeOptions options;
    options.contentDir = content::ContentDir();
    engine::Runtime rt(options);
    content::RegisterAll(rt);
    rt.LoadSceneAsync(content::GAME_SCENE, engine::LoadSceneMode::Single);
    rt.Step();
    // Looked up once, since the passes below unload and reload only Level01. The counters at the
    // end allow for a null result.
    auto* knife = rt.FindObjectOfType<KnifeController>();
    int64_t frames = 0;
    // Counts only the timed steps. Setup calls rt.Step() directly and so stays out of the
    // per-frame figure. One pass counts 1 + 320 + 1 + 300 = 622 frames.
    auto frame = [&] {
        rt.Step();
        ++frames;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // The first pass finds no level to unload. Later ones drop the level already played, so
        // each pass starts from a freshly loaded one.
        if (engine::Scene* old = rt.GetSceneByName("Level01")) rt.UnloadSceneAsync(old);
        rt.Step();
        rt.LoadSceneAsync("Level01");
        rt.Step();
        GameManager* gm = GameManager::Instance();
        gm->RegisterStart(rt.Find("Start"));
        gm->RegisterStabObject(rt.Find("StabTarget"));
        engine::SceneObject* end = rt.Find("LevelEnd");
        if (!end) end = rt.CreateObject("LevelEnd");
        // The end is moved to 20 units past the start along z, giving a course length that doesn't
        // depend on the level file: a start at z = 1 puts it at z = 21.
        end->GetTransform().SetPosition(gm->StartPos() + glm::vec3(0.f, 0.f, 20.f));
        gm->RegisterEnd(end);
        // Going through INTRO for a frame means heating is entered from the same state in each
        // pass, not from whatever the last one ended in.
        GameStateManager::Instance()->SetState(GameStates::INTRO);
        rt.Step();
        state.ResumeTiming();
        GameStateManager::Instance()->SetState(GameStates::KNIFE_HEATING);
        glm::vec2 p{270.f, 480.f};
        rt.GetInput().PointerDown(0, p);
        frame();
        // Rows alternate direction, 40 moves of 14 each: x runs from 270 to 830 and back. The
        // first move of a row also shifts y by 12, down to 432 over four rows and back to 480 over
        // the next four, so the finger ends where it began.
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < 40; ++i) {
                p += glm::vec2(row % 2 ? -14.f : 14.f, i == 0 ? (row < 4 ? -12.f : 12.f) : 0.f);
                rt.GetInput().PointerMove(0, p);
                frame();
            }
        rt.GetInput().PointerUp(0, p);
        // Gives the release a frame of its own before the state changes.
        frame();
        GameStateManager::Instance()->SetState(GameStates::SUNSET);
        // The frame count is fixed whether or not the knife arrives, so the finished counter tells
        // if it did.
        for (int i = 0; i < 300; ++i) frame();
    }
    // Seconds per frame of the timed part (heating and travel).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Read after the loop, so these two describe the last pass only.
    state.counters["fill"] = knife ? knife->m_filledAmount : 0.f;
    state.counters["finished"] = knife && knife->m_hitFinishedLine ? 1.0 : 0.0;
}
BENCHMARK(BM_HeadlessLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
