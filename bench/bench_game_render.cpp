// A rendered frame of the game itself while the player heats the blade on level 1: the game scene
// with its level, the torch firing at full heat (flame, lick, sparks and smoke particles alive) and
// the game screen's HUD and the sun's shadow map, offscreen at the two sizes the game ships for,
// 540x960 and 1080x1920. Side by side in one run, per size:
// - PassesOff: the plain frame (quality "off": 4x multisampling, nine shadow taps, no post passes);
// - TierDefaults: what the GL renderer's tier picks (on software GL: no multisampling and no edge
//   filter, four shadow taps on a 512-texel map, quarter-size bloom and haze over the flame);
// - AllPassesOn: quality "high" (4x multisampling, nine taps, bloom and haze);
// - TierBloomOff, TierHazeOff: the tier's frame with one pass off, TierEdgeFilterOn with the edge
//   filter on, for what each costs;
// - FireOff and ShadowsOff: the tier's frame without the fire's particles or without shadows.
// Counters: submit_ms, this thread's CPU time in the renderer per frame (our code and the driver's
// work on our calls, before the rasterizer's threads take over); work_ms, the CPU time of every
// thread per frame (a software rasterizer's whole cost, which a busy machine does not inflate as it
// does the wall time); the draws, meshes drawn and culled, shadow casters. The label carries the GL renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderQuality.h"
#include "engine/platform/ShotSystem.h"
#include "engine/platform/WindowSystem.h"
#include "game/flow/GameStateManager.h"
#include "game/knife/AutoplayBot.h"
#include "game/knife/BlowTorchController.h"

namespace {

struct Game {
    std::unique_ptr<engine::Runtime> rt;
    engine::ShotSystem* shot = nullptr;
    std::string why;

    explicit Game(glm::ivec2 size) {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        engine::RuntimeOptions options;
        options.contentDir = content::ContentDir();
        rt = std::make_unique<engine::Runtime>(options);
        engine::ShotOptions shotOptions;
        shotOptions.size = size;
        shotOptions.readBack = false;
        shot = engine::ShotSystem::Open(*rt, shotOptions, why);
        if (!shot) return;
        rt->GetInput().SetScreenSize(size.x, size.y);
        content::StartGame(*rt);
        AutoplayBot bot(*rt, 1.f, 1);
        bot.WaitForScreen("StartScreen", 2000);
        bot.TapButton("PLAY Button");
        // A finger held still on the blade: the flame heats, then stays hot (heat has no cap).
        rt->GetInput().PointerDown(9, {size.x * 0.45f, size.y * 0.55f});
        for (int i = 0; i < 90; ++i) rt->Step();
    }
    void SetFire(bool on) {
        for (engine::ParticleSystem* ps : rt->FindObjectsOfType<engine::ParticleSystem>()) ps->SetEnabled(on);
    }
    int Particles() {
        int n = 0;
        for (engine::ParticleSystem* ps : rt->FindObjectsOfType<engine::ParticleSystem>())
            n += ps->Enabled() ? static_cast<int>(ps->Particles().size()) : 0;
        return n;
    }
};

// One game at a time: the offscreen context of the other is released first, and the last one before
// the program's statics go.
std::unique_ptr<Game> s_game;
int s_gameWidth = 0;

Game& Shared(int width) {
    if (s_gameWidth != width) {
        s_game.reset();
        s_game = std::make_unique<Game>(width == 540 ? glm::ivec2(540, 960) : glm::ivec2(1080, 1920));
        s_gameWidth = width;
    }
    return *s_game;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// `change` edits the quality the setting names: one pass off, for its cost.
void Run(benchmark::State& state, const char* quality, void (*change)(engine::RenderQuality&) = nullptr, bool fire = true,
         bool shadows = true) {
    Game& g = Shared(static_cast<int>(state.range(0)));
    if (!g.shot) {
        state.SkipWithError(("no offscreen OpenGL: " + g.why).c_str());
        return;
    }
    engine::Renderer& renderer = g.shot->GetRenderer();
    const engine::RenderQuality before = renderer.Quality();
    engine::RenderQuality q = *engine::QualityFromSetting(quality, renderer.GlRendererString());
    if (change) change(q);
    renderer.SetQuality(q);
    g.SetFire(fire);
    const float extent = renderer.m_shadowExtent;
    if (!shadows) renderer.m_shadowExtent = 0.f;
    g.rt->Step();  // targets and programs of this quality made before the clock runs
    double submit = 0.;
    const double work = ProcessCpuMs();
    for (auto _ : state) {
        g.rt->Step();
        submit += renderer.Stats().submitMs;
    }
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const engine::RenderStats& s = renderer.Stats();
    state.counters["submit_ms"] = submit / frames;
    state.counters["work_ms"] = (ProcessCpuMs() - work) / frames;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["meshes"] = s.meshes;
    state.counters["culled"] = s.culled;
    state.counters["casters"] = s.shadowCasters;
    state.counters["triangles"] = s.triangles;
    state.counters["particles"] = g.Particles();
    state.counters["heating"] = GameStateManager::Instance()->CurrentState() == GameStates::KNIFE_HEATING;
    state.counters["msaa"] = renderer.Quality().msaaSamples;
    state.counters["shadow_taps"] = renderer.Quality().shadowTaps;
    state.counters["bloom"] = renderer.Quality().bloom;
    state.SetLabel(renderer.GlRendererString());
    g.SetFire(true);
    renderer.m_shadowExtent = extent;
    renderer.SetQuality(before);
}

void BM_GameFrameHeating_PassesOff(benchmark::State& state) { Run(state, "off"); }
void BM_GameFrameHeating_TierDefaults(benchmark::State& state) { Run(state, "auto"); }
void BM_GameFrameHeating_AllPassesOn(benchmark::State& state) { Run(state, "high"); }
void BM_GameFrameHeating_TierBloomOff(benchmark::State& state) {
    Run(state, "auto", [](engine::RenderQuality& q) { q.bloom = false; });
}
void BM_GameFrameHeating_TierHazeOff(benchmark::State& state) {
    Run(state, "auto", [](engine::RenderQuality& q) { q.haze = false; });
}
void BM_GameFrameHeating_TierEdgeFilterOn(benchmark::State& state) {
    Run(state, "auto", [](engine::RenderQuality& q) { q.fxaa = true; });
}
void BM_GameFrameHeating_FireOff(benchmark::State& state) { Run(state, "auto", nullptr, false); }
void BM_GameFrameHeating_ShadowsOff(benchmark::State& state) { Run(state, "auto", nullptr, true, false); }
// Each size's peers run back to back on one game.
#define EMBERBLADE_PEERS(size)                                                                   \
    BENCHMARK(BM_GameFrameHeating_PassesOff)->Arg(size)->Unit(benchmark::kMillisecond);         \
    BENCHMARK(BM_GameFrameHeating_TierDefaults)->Arg(size)->Unit(benchmark::kMillisecond);      \
    BENCHMARK(BM_GameFrameHeating_AllPassesOn)->Arg(size)->Unit(benchmark::kMillisecond);       \
    BENCHMARK(BM_GameFrameHeating_TierBloomOff)->Arg(size)->Unit(benchmark::kMillisecond);      \
    BENCHMARK(BM_GameFrameHeating_TierHazeOff)->Arg(size)->Unit(benchmark::kMillisecond);       \
    BENCHMARK(BM_GameFrameHeating_TierEdgeFilterOn)->Arg(size)->Unit(benchmark::kMillisecond);  \
    BENCHMARK(BM_GameFrameHeating_FireOff)->Arg(size)->Unit(benchmark::kMillisecond);           \
    BENCHMARK(BM_GameFrameHeating_ShadowsOff)->Arg(size)->Unit(benchmark::kMillisecond)
EMBERBLADE_PEERS(540);
EMBERBLADE_PEERS(1080);

// The game in a 540x960 window (a display is needed; under Xvfb its GL is the software one): the
// start screen's frame, drawn and presented (the wait that holds the loop to the display's rate left
// out), with first_frame_ms: from opening the window to the first frame presented (the context, the
// programs and the first textures; the runtime and its content are made before the clock starts).
void BM_WindowStartScreenFrame(benchmark::State& state) {
    s_game.reset();
    s_gameWidth = 0;
    engine::RuntimeOptions options;
    options.contentDir = content::ContentDir();
    engine::Runtime rt(options);
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    engine::WindowSystem* window = engine::WindowSystem::Open(rt, {}, why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    content::StartGame(rt);
    rt.Step();
    const double firstFrame = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    AutoplayBot bot(rt, 1.f, 1);
    bot.WaitForScreen("StartScreen", 2000);
    for (int i = 0; i < 10; ++i) rt.Step();
    for (auto _ : state) {
        rt.Step();
        state.SetIterationTime(window->LastDrawSeconds());
    }
    state.counters["first_frame_ms"] = firstFrame;
    state.counters["submit_ms"] = window->GetRenderer().Stats().submitMs;
    state.counters["draw_calls"] = window->GetRenderer().Stats().drawCalls;
    state.SetLabel(window->GetRenderer().GlRendererString());
}
BENCHMARK(BM_WindowStartScreenFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_game.reset();
    return 0;
}
