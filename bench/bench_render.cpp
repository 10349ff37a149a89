// One frame at 1080x1920 offscreen: 100 lit meshes of 1,000 triangles each plus a full HUD, and the
// per-frame partial upload of a painted texture. The label carries the GL renderer string.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ShotSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

// The scene both benchmarks draw, built by the constructor. A null shot means the offscreen
// context did not open: why then holds the reason, paint stays null and none of the objects below
// exist, so callers must test shot before using the rest.
struct World {
    Runtime rt;
    ShotSystem* shot = nullptr;
    std::string why;
    std::shared_ptr<Texture> paint;

    World() {
        ShotOptions options;
        options.size = {1080, 1920};
        options.readBack = false;
        shot = ShotSystem::Open(rt, options, why);
        if (!shot) return;
        SceneObject* cam = rt.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->GetTransform().SetPosition({0.f, 6.f, -8.f});
        cam->GetTransform().SetEulerAngles({30.f, 0.f, 0.f});
        rt.CreateObject("sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({50.f, -30.f, 0.f});
        rt.CreateObject("sky")->AddComponent<SkyGradient>();

        auto sphere = shapes::Sphere(0.5f, 25, 20);  // 25 * 20 * 2 = 1,000 triangles
        paint = std::make_shared<Texture>(1024, 1024);
        // All hundred objects share one sphere mesh but get a material each. The colour channels
        // stay within 0 to 1: the last object, i = 99, has red 0.993 and blue 0.306.
        for (int i = 0; i < 100; ++i) {
            SceneObject* o = rt.CreateObject("mesh");
            // Ten columns centred on x = 0 and ten rows along z, 1.2 apart. The row comes from
            // integer division: i = 37 is column 7, row 3, so x = 2.5 * 1.2 = 3.0 and z = 3.6.
            o->GetTransform().SetPosition({(i % 10 - 4.5f) * 1.2f, 0.5f, (i / 10) * 1.2f});
            o->AddComponent<MeshFilter>()->SetSharedMesh(sphere);
            auto material = Material::Create({0.3f + 0.007f * i, 0.6f, 0.9f - 0.006f * i, 1.f});
            if (i == 0) material->m_texture = paint;
            o->AddComponent<MeshRenderer>(material);
        }

        using namespace engine::ui;
        SceneObject* canvas = rt.CreateObject("canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        auto pill = Sprite::Create(Texture::RoundedRect(96, 96, 40.f), 40.f);
        for (int i = 0; i < 24; ++i) {
            SceneObject* o = rt.CreateObject("panel", &canvas->GetTransform());
            // Anchors run from 0 to 1 on both axes, four columns by six rows: i = 14 is column 2,
            // row 3, anchored at (0.667, 0.6).
            o->AddComponent<RectTransform>()->Place({(i % 4) / 3.f, (i / 4) / 5.f}, {240.f, 120.f});
            auto* img = o->AddComponent<ui::Image>();
            img->m_sprite = pill;
            img->m_type = ImageType::Sliced;
            img->m_color = {0.1f, 0.1f, 0.2f, 0.6f};
            SceneObject* l = rt.CreateObject("label", &o->GetTransform());
            l->AddComponent<RectTransform>()->Stretch();
            auto* text = l->AddComponent<Text>();
            text->m_text = "Label " + std::to_string(i);
            text->m_fontSize = 44.f;
        }
        rt.Step();  // uploads and text rasterizing happen once
    }
};

// Built on the first call, which comes before the timed loop, so set-up is not measured. Both
// benchmarks then use the same world, and a failed open is kept too, not tried again.
World& Shared() {
    static World s_world;
    return s_world;
}

void BM_RenderFrame_100Meshes_FullUi_1080x1920(benchmark::State& state) {
    World& w = Shared();
    if (!w.shot) {
        state.SkipWithError(("no offscreen OpenGL: " + w.why).c_str());
        return;
    }
    for (auto _ : state) w.rt.Step();
    const RenderStats& s = w.shot->GetRenderer().Stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.SetLabel(w.shot->GetRenderer().GlRendererString());
}
BENCHMARK(BM_RenderFrame_100Meshes_FullUi_1080x1920)->Unit(benchmark::kMillisecond);

// The heat paint: a 64x64 block of a 1024x1024 texture changes and goes up every frame.
void BM_RenderFrame_WithPaintUpload(benchmark::State& state) {
    World& w = Shared();
    if (!w.shot) {
        state.SkipWithError(("no offscreen OpenGL: " + w.why).c_str());
        return;
    }
    std::vector<uint8_t> block(64 * 64 * 4, 200);
    int n = 0;
    for (auto _ : state) {
        // The modulus keeps the block inside the texture: an origin is at most 959, and 959 + 64 =
        // 1,023. Steps of 64 and 37 wrap at different times, so the block wanders: n = 26 lands at
        // (704, 2).
        w.paint->SetPixels({(n * 64) % 960, (n * 37) % 960, 64, 64}, block.data());
        ++n;
        w.rt.Step();
    }
    state.SetLabel(w.shot->GetRenderer().GlRendererString());
}
BENCHMARK(BM_RenderFrame_WithPaintUpload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
