// The opponents' and utilities' hot paths, each beside its peer in the same run:
// - one frame of a flock (every agent's per-frame hook) for 100 and 1,000 agents, with the neighbour
//   grid and with the walk over every agent: a flock that has settled behind a circling leader
//   (shape 0) and a crowd spread over a wide field, 10·√N units square (shape 1);
// - a wood-chip burst (one object) and the info popup (a UI hierarchy), the game's own templates,
//   taken from a pool and returned, against Instantiate and Destroy;
// - loading a 10,000-sample ghost recording from a packaged resource.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/knife/KnifeContent.h"
#include "framework/ui/UiTemplates.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "framework/gameplay/flocking/FlockAgent.h"
#include "framework/gameplay/flocking/FlockManager.h"
#include "framework/gameplay/ghosts/GhostManager.h"
#include "framework/gameplay/utilities/Pool.h"

namespace {

using OVGameplay::FlockAgent;
using OVGameplay::FlockManager;

// Agents start in a disc around the leader, which circles; 5 s of play let the flock settle.
struct Flock {
    engine::Runtime rt;
    std::vector<FlockAgent*> agents;
    engine::Rigidbody* leader = nullptr;

    Flock(int count, bool settled) {
        engine::Random::InitState(11);
        FlockManager* manager = FlockManager::Instance();
        engine::SceneObject* lead = rt.CreateObject("Leader");
        leader = lead->AddComponent<engine::Rigidbody>();
        leader->SetIsKinematic(true);
        manager->RegisterLeader(leader);
        const float spread = 2.f * std::sqrt(static_cast<float>(count));
        const float field = 10.f * std::sqrt(static_cast<float>(count));
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* o = rt.CreateObject("Agent");
            const float a = engine::Random::Range(0.f, 6.2831853f), r = spread * std::sqrt(engine::Random::Value());
            if (settled)
                o->GetTransform().SetPosition({r * std::cos(a), 0.f, r * std::sin(a)});
            else
                o->GetTransform().SetPosition({engine::Random::Range(-field, field) * 0.5f, 0.f, engine::Random::Range(-field, field) * 0.5f});
            auto* body = o->AddComponent<engine::Rigidbody>();
            body->SetUseGravity(false);
            body->SetConstraints(engine::RigidbodyConstraints::FREEZE_ROTATION | engine::RigidbodyConstraints::FREEZE_POSITION_Y);
            auto* agent = o->AddComponent<FlockAgent>();
            manager->RegisterFlockAgent(agent);
            agents.push_back(agent);
        }
        for (int frame = 0; frame < (settled ? 300 : 1); ++frame) {
            const float t = static_cast<float>(frame) / 60.f;
            lead->GetTransform().SetPosition({10.f * std::cos(t * 0.5f), 0.f, 10.f * std::sin(t * 0.5f)});
            leader->SetVelocity({-5.f * std::sin(t * 0.5f), 0.f, 5.f * std::cos(t * 0.5f)});
            rt.StepFor(1.f / 60.f);
        }
    }
};

// A frame without physics time: the agents' per-frame hooks, each with its repulsion sum.
void FlockFrame(benchmark::State& state, bool grid) {
    Flock flock(static_cast<int>(state.range(0)), state.range(1) == 0);
    FlockManager::Instance()->m_useNeighbourGrid = grid;
    for (auto _ : state) flock.rt.StepFor(0.f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_FlockFrameGrid(benchmark::State& state) { FlockFrame(state, true); }
void BM_FlockFrameAllAgents(benchmark::State& state) { FlockFrame(state, false); }
BENCHMARK(BM_FlockFrameGrid)->ArgsProduct({{100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlockFrameAllAgents)->ArgsProduct({{100, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);

struct Spawn {
    engine::Runtime rt{engine::RuntimeOptions{.contentDir = content::ContentDir()}};
    std::string path;
    engine::SceneObject* model = nullptr;
    engine::SceneObject* idle = nullptr;
    explicit Spawn(std::string templatePath) : path(std::move(templatePath)) {
        content::RegisterKnifeContent(rt);
        OVUserInterface::RegisterUiTemplates(rt);
        model = rt.Instantiate(path);
        model->SetActive(false);
        idle = rt.CreateObject("Idle");
    }
};

const char* const TEMPLATES[] = {content::WOOD_CHIPS_TEMPLATE, OVUserInterface::POPUP_INFO};

void BM_SpawnPooled(benchmark::State& state) {
    Spawn spawn(TEMPLATES[state.range(0)]);
    OVGameplay::Pool pool(true, spawn.model->Components().front().get(), 4, &spawn.idle->GetTransform());
    for (auto _ : state) {
        engine::Component* c = pool.GetElement<engine::Component>();
        benchmark::DoNotOptimize(c);
        pool.ReturnElement(c);
    }
    state.SetLabel(spawn.path);
}
BENCHMARK(BM_SpawnPooled)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SpawnInstantiate(benchmark::State& state) {
    Spawn spawn(TEMPLATES[state.range(0)]);
    for (auto _ : state) {
        engine::SceneObject* o = spawn.rt.Instantiate(spawn.path);
        benchmark::DoNotOptimize(o);
        spawn.rt.DestroyImmediate(o);
    }
    state.SetLabel(spawn.path);
}
BENCHMARK(BM_SpawnInstantiate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadGhost10000Samples(benchmark::State& state) {
    engine::Runtime rt;
    std::vector<OVGameplay::GhostFile::Frame> frames;
    for (int i = 0; i < 10000; ++i) {
        const float t = static_cast<float>(i) / 30.f;
        frames.push_back({{std::cos(t) * 4.f, 0.f, std::sin(t) * 4.f}, glm::angleAxis(t, glm::vec3(0.f, 1.f, 0.f)), i % 90 == 0 ? 4 : 0});
    }
    rt.RegisterResource("GhostData/Track_lbench_g0.bytes", OVGameplay::GhostFile::Encode(10000 / 30.0, 30.0, frames));
    OVGameplay::GhostManager* manager = OVGameplay::GhostManager::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(manager->LoadGhostData("Track_lbench_g0"));
    state.SetBytesProcessed(state.iterations() * (20 + 32 * 10000));
}
BENCHMARK(BM_LoadGhost10000Samples)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
