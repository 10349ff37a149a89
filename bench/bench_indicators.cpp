// Indicators: one frame of the showcase's Controls panel (1080 × 1920, its orthographic camera, its
// indicator template) with 50 orbiting targets registered with OnScreenIndicators, against the same
// frame with the indicators hidden (the peer: the scene and the orbits without placement), and the
// same 50 with direction projection whose rays never enter the screen (each walks 1000 steps a
// frame: the worst case of the projection).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/Content.h"
#include "content/showcase/ShowcasePanels.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/input/OnScreenIndicators.h"
#include "game/showcase/ControlsShowcase.h"

namespace {

using OVGameplay::OnScreenIndicators;

constexpr int TARGETS = 50;

enum class Mode { Placed, Hidden, ProjectedNeverEnters };

void BM_IndicatorsFrame(benchmark::State& state) {
    const Mode mode = static_cast<Mode>(state.range(0));
    engine::RuntimeOptions options;
    options.contentDir = content::ContentDir();
    engine::Runtime rt(options);
    rt.GetInput().SetScreenSize(1080, 1920);
    content::InstallPreferenceStore(rt);
    content::RegisterAll(rt);
    const std::vector<content::ShowcasePanel> panels = content::ShowcasePanels();
    content::RegisterShowcaseScene(rt, panels, content::FindShowcasePanel(panels, "Controls"));
    rt.LoadSceneAsync(content::SHOWCASE_SCENE, engine::LoadSceneMode::Single);
    rt.RunFrames(2);

    OnScreenIndicators* indicators = OnScreenIndicators::CurrentInstance();
    if (!indicators) {
        state.SkipWithError("the Controls panel has no indicators");
        return;
    }
    indicators->m_projectDirection = mode == Mode::ProjectedNeverEnters;
    // The panel's own three, then more of the same kind until there are 50.
    for (int i = static_cast<int>(indicators->m_targets.size()); i < TARGETS; ++i) {
        engine::SceneObject* target = rt.CreateObject("Orbiter");
        auto* orbit = target->AddComponent<OrbitingTarget>();
        orbit->m_centre = {0.f, -0.8f, 0.f};
        orbit->m_radius = 4.f + 0.12f * static_cast<float>(i);
        orbit->m_speed = 0.3f + 0.01f * static_cast<float>(i);
        orbit->m_angle = 0.37f * static_cast<float>(i);
        target->GetTransform().SetEulerAngles({0.f, 0.f, 0.f});  // forward +z: away from the camera
        OnScreenIndicators::AddTarget(target);
    }
    if (mode == Mode::Hidden)
        OnScreenIndicators::Hide();
    else
        OnScreenIndicators::Show();
    rt.Step();
    for (auto _ : state) rt.Step();
    OnScreenIndicators::Show();
    state.counters["targets"] = static_cast<double>(indicators->m_targets.size());
}
BENCHMARK(BM_IndicatorsFrame)->ArgName("mode")->Arg(static_cast<int>(Mode::Placed))->Arg(static_cast<int>(Mode::Hidden))
    ->Arg(static_cast<int>(Mode::ProjectedNeverEnters))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
