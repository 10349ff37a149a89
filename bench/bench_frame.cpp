// One frame of the runtime with many objects and routines.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"

namespace {

struct Empty : engine::Component {
    int ticks = 0;
    void OnUpdate() override { ++ticks; }
};

// Suspends again after each resume and does not finish, so a started routine keeps costing one
// resume per frame.
engine::Routine Forever() {
    for (;;) co_await engine::NextFrame{};
}

void BM_FrameWithUpdateHooks(benchmark::State& state) {
    engine::Runtime rt;
    for (int i = 0; i < state.range(0); ++i) rt.CreateObject("o")->AddComponent<Empty>();
    // One untimed step keeps first-frame work out of the measured loop.
    rt.Step();
    for (auto _ : state) rt.Step();
    // Counts objects times steps: 1000 objects over 50 steps give 50,000 items, so the rate reads
    // per object.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithUpdateHooks)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutines(benchmark::State& state) {
    engine::Runtime rt;
    auto* host = rt.CreateObject("host")->AddComponent<Empty>();
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(Forever());
    rt.Step();
    for (auto _ : state) rt.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
