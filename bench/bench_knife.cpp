// Hot paths of knife play: a heating frame's painting on the game's own knife (256² blade textures,
// the game's brush radii, the painted surfaces' composite included) against the full recomposite
// and recount it replaced; building the blade's surface maps; one cut of a 2,000-triangle mesh; and a
// headless physics frame with about 40 bodies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/knife/KnifeContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/paint/ChannelCounter.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/paint/Painter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/slicing/MeshSlicer.h"
#include "game/knife/KnifeEffects.h"

using namespace engine;
using content::KnifeRig;

namespace {

// The game's knife and torch as content::BuildKnifeAndTorch makes them: two blade pieces with 256²
// paint textures, their channel counters and painted surfaces, the torch's painter and brush.
struct PaintRig {
    Runtime rt;
    KnifeRig rig;
    HitBetweenPainter* painter = nullptr;
    SphereBrush* brush = nullptr;
    std::vector<PaintedSurface*> surfaces;
    std::vector<ChannelCounter*> counters;
    glm::vec3 start{0.f};

    PaintRig() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        rig = content::BuildKnifeAndTorch(rt);
        rt.Step();  // first frame: surface maps and composites are built
        painter = rig.torch->m_painter.Get();
        brush = rig.torch->m_paintbrush.Get();
        painter->SetEnabled(false);  // frames are driven by hand below
        surfaces = rt.FindObjectsOfType<PaintedSurface>();
        counters = rt.FindObjectsOfType<ChannelCounter>();
        start = rig.torch->GetTransform().Position();
    }
    // The torch sweeps rows over the blade as a player's drag does.
    void MoveTorch(int frame) {
        const float x = std::sin(static_cast<float>(frame) * 0.05f) * 0.3f;
        const float y = 0.06f * std::sin(static_cast<float>(frame) * 0.011f);
        rig.torch->GetTransform().SetPosition(start + glm::vec3(x, y, 0.f));
    }
};

// One heating frame's paint work: the torch moves, the brush takes its heat colour and a radius from
// the game's range (0.035 to 0.07), the painter finds the blade and dabs both pieces (the counters
// take the dab's changes), and each painted surface composites, counts and marks for upload what the
// dab changed. Peer: BM_FullCompositeAndRecount, what the same frame cost when the surfaces redid
// their whole textures.
void BM_PaintFrame(benchmark::State& state) {
    PaintRig rig;
    const float radius = static_cast<float>(state.range(0)) / 1000.f;
    rig.brush->SetRadius(radius);
    int frame = 0;
    size_t changed = 0, uploaded = 0;
    for (auto _ : state) {
        rig.MoveTorch(frame);
        rig.brush->SetColor(frame % 2 ? glm::vec4(1, 0.55f, 0.1f, 1) : glm::vec4(0.9f, 0.1f, 0.05f, 1));
        rig.painter->Paint();
        changed += rig.painter->LastChangedTexels();
        for (PaintedSurface* s : rig.surfaces) {
            s->OnLateUpdate();
            const engine::PixelRect r = s->Composite()->TakeDirty();  // as the renderer's upload would
            uploaded += static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
        }
        for (ChannelCounter* c : rig.counters) benchmark::DoNotOptimize(c->AlphaRatio());
        ++frame;
    }
    state.counters["texels/dab"] = static_cast<double>(changed) / std::max(frame, 1);
    state.counters["uploaded/frame"] = static_cast<double>(uploaded) / std::max(frame, 1);
}
BENCHMARK(BM_PaintFrame)->Arg(35)->Arg(50)->Arg(70)->Unit(benchmark::kMicrosecond);

// The peer: a dab, then both surfaces recomposite and recount their whole 256² textures, as every
// heating frame did before the dirty rectangle (the channel counters were incremental already).
void BM_FullCompositeAndRecount(benchmark::State& state) {
    PaintRig rig;
    rig.brush->SetRadius(0.05f);
    int frame = 0;
    for (auto _ : state) {
        rig.MoveTorch(frame);
        rig.painter->Paint();
        for (PaintedSurface* s : rig.surfaces) {
            // A full change marks the whole texture dirty: the surface redoes all of it.
            s->Owner().GetComponent<PaintableTexture>()->MutableTexture().MarkAllDirty();
            s->OnLateUpdate();
        }
        for (ChannelCounter* c : rig.counters) benchmark::DoNotOptimize(c->AlphaRatio());
        ++frame;
    }
}
BENCHMARK(BM_FullCompositeAndRecount)->Unit(benchmark::kMicrosecond);

void BM_SurfaceMapBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* rig = new PaintRig();
        std::vector<PaintableTexture*> textures = rig->rt.FindObjectsOfType<PaintableTexture>();
        for (PaintableTexture* t : textures) t->m_width = t->m_height = 128;  // a size not built yet
        for (PaintableTexture* t : textures) t->Clear();
        state.ResumeTiming();
        for (PaintableTexture* t : textures) benchmark::DoNotOptimize(t->CoveredTexels());  // builds the maps
        state.PauseTiming();
        delete rig;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SurfaceMapBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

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
