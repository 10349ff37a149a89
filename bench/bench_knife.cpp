// Hot paths of knife play: a painting frame against a full recount of the blade texture, one cut
// of a 2,000-triangle mesh, and a headless physics frame with about 40 bodies.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/paint/ChannelCounter.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/paint/Painter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/slicing/MeshSlicer.h"

using namespace engine;

namespace {

// The blade's top: a 4 × 1 strip whose UVs fill the texture, as a blade piece is laid out.
std::shared_ptr<Mesh> BladeTop() {
    auto m = std::make_shared<Mesh>();
    m->m_positions = {{-2, 0, -0.5f}, {2, 0, -0.5f}, {2, 0, 0.5f}, {-2, 0, 0.5f}};
    m->m_uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->m_triangles = {0, 1, 2, 0, 2, 3};
    m->RecalculateBounds();
    return m;
}

struct PaintRig {
    Runtime rt;
    PaintableTexture* texture = nullptr;
    ChannelCounter* counter = nullptr;
    HitBetweenPainter* painter = nullptr;
    SphereBrush* brush = nullptr;
    SceneObject* torch = nullptr;

    PaintRig(int size, float radius) {
        SceneObject* blade = rt.CreateObject("BladeTop");
        blade->AddComponent<MeshFilter>()->SetSharedMesh(BladeTop());
        texture = blade->AddComponent<PaintableTexture>();
        texture->m_width = texture->m_height = size;
        counter = blade->AddComponent<ChannelCounter>();
        torch = rt.CreateObject("Torch");
        SceneObject* a = rt.CreateObject("A", &torch->GetTransform());
        SceneObject* b = rt.CreateObject("B", &torch->GetTransform());
        a->GetTransform().SetLocalPosition({0, 1, 0});
        b->GetTransform().SetLocalPosition({0, -1, 0});
        brush = torch->AddComponent<SphereBrush>();
        brush->SetRadius(radius);
        painter = torch->AddComponent<HitBetweenPainter>();
        painter->m_start = &a->GetTransform();
        painter->m_end = &b->GetTransform();
        painter->m_brush = brush;
        painter->SetEnabled(false);  // frames are driven by hand below
    }
};

// One painting frame: the torch moves a little, the brush colour changes (so every texel under it
// changes), the painter finds the blade and dabs, the counter takes the dab's changes.
void BM_PaintFrame(benchmark::State& state) {
    PaintRig rig(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)) / 100.f);
    rig.texture->Prepare();
    int frame = 0;
    size_t changed = 0;
    for (auto _ : state) {
        float x = std::sin(frame * 0.05f) * 1.5f;
        rig.torch->GetTransform().SetPosition({x, 0, 0});
        rig.brush->SetColor(frame % 2 ? glm::vec4(1, 0.55f, 0.1f, 1) : glm::vec4(0.9f, 0.1f, 0.05f, 1));
        rig.painter->Paint();
        changed += rig.painter->LastChangedTexels();
        benchmark::DoNotOptimize(rig.counter->AlphaRatio());
        ++frame;
    }
    state.counters["texels/dab"] = static_cast<double>(changed) / static_cast<double>(std::max(frame, 1));
    state.counters["share"] = static_cast<double>(changed) / frame / (static_cast<double>(state.range(0)) * static_cast<double>(state.range(0)));
}
BENCHMARK(BM_PaintFrame)->Args({1024, 10})->Args({512, 35})->Args({1024, 35})->Args({512, 75})->Args({1024, 75})->Unit(benchmark::kMicrosecond);

// What the counters would cost without incremental updates: a scan of the whole texture.
void BM_FullRecount(benchmark::State& state) {
    PaintRig rig(static_cast<int>(state.range(0)), 0.35f);
    rig.torch->GetTransform().SetPosition({0, 0, 0});
    rig.painter->Paint();
    for (auto _ : state) benchmark::DoNotOptimize(CountChannels(rig.texture->Texture(), 0.5f));
}
BENCHMARK(BM_FullRecount)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_SurfaceMapBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PaintRig* rig = new PaintRig(static_cast<int>(state.range(0)), 0.35f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig->texture->CoveredTexels());  // builds the surface map
        state.PauseTiming();
        delete rig;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SurfaceMapBuild)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

// 40 segments × 25 rings × 2 = 2,000 triangles.
void BM_Slice2000Triangles(benchmark::State& state) {
    auto mesh = shapes::Sphere(0.5f, 40, 25);
    for (auto _ : state) benchmark::DoNotOptimize(SliceMesh(*mesh, {0.05f, 0, 0}, {1, 0.1f, 0.2f}));
    state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
}
BENCHMARK(BM_Slice2000Triangles)->Unit(benchmark::kMicrosecond);

// A level's worth of bodies: 40 dynamic pieces (boxes, spheres and hull halves) falling onto a
// floor and settling, static triggers along the track, and a kinematic knife driving through them.
void BM_PhysicsFrame(benchmark::State& state) {
    Runtime rt;
    SceneObject* floor = rt.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 10});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 40});
    auto hull = shapes::Box({0.5f, 0.8f, 0.05f});
    for (int i = 0; i < 40; ++i) {
        SceneObject* o = rt.CreateObject("Piece");
        o->GetTransform().SetPosition({static_cast<float>(i % 5) - 2.f, 0.5f + (i / 10) * 0.9f, static_cast<float>(i % 10) * 2.f});
        if (i % 3 == 0) {
            o->AddComponent<SphereCollider>()->SetRadius(0.3f);
        } else if (i % 3 == 1) {
            o->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        } else {
            o->AddComponent<MeshFilter>()->SetSharedMesh(hull);
            o->AddComponent<MeshCollider>()->SetConvex(true);
        }
        o->AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 10; ++i) {
        SceneObject* t = rt.CreateObject("Sliceable");
        t->GetTransform().SetPosition({0, 0.5f, 3.f + i * 3.f});
        auto* box = t->AddComponent<BoxCollider>();
        box->SetSize({2, 1, 0.1f});
        box->SetIsTrigger(true);
    }
    SceneObject* knife = rt.CreateObject("Knife");
    knife->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* blade = knife->AddComponent<BoxCollider>();
    blade->SetSize({0.05f, 1, 0.5f});
    blade->SetIsTrigger(true);
    rt.StepFor(0.02f);  // build the world
    float z = 0;
    for (auto _ : state) {
        z = z > 30 ? 0 : z + 0.1f;
        knife->GetTransform().SetPosition({0, 0.5f, z});
        rt.StepFor(0.02f);  // one frame, one fixed step
    }
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::Get(rt).BodyCount());
}
BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
