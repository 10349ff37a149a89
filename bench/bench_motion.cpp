// Motion: one ease call through GetEase (the callable the routines hold) against a direct call;
// one frame of 1,000 AutoMoveTo routines on the shared runner against the same frame without them;
// GetPoint by length on a 20-curve spline against GetPoint by parameter on the same spline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/motion/AutoExtensions.h"
#include "framework/gameplay/motion/OVEase.h"
#include "framework/gameplay/motion/Spline.h"

namespace {

using OVGameplay::OVEase;

// Every curve in turn at a spread of arguments, as a screen of different motions would call them.
void BM_EaseThroughGetEase(benchmark::State& state) {
    std::vector<OVEase::EaseFunction> eases;
    for (int i = 0; i < OVEase::TYPE_COUNT; ++i) eases.push_back(OVEase::GetEase(static_cast<OVEase::Type>(i)));
    size_t i = 0;
    float x = 0.f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eases[i](x));
        i = i + 1 == eases.size() ? 0 : i + 1;
        x = x >= 1.f ? 0.f : x + 0.0137f;
    }
}
BENCHMARK(BM_EaseThroughGetEase);

// The peer: the same curves through a plain function pointer.
void BM_EaseDirect(benchmark::State& state) {
    using Fn = float (*)(float);
    const Fn fns[] = {OVEase::Linear,        OVEase::EaseInSine,     OVEase::EaseOutBack,   OVEase::EaseInOutCubic,
                      OVEase::EaseOutExpo,   OVEase::EaseInOutCirc,  OVEase::EaseOutElastic, OVEase::EaseOutBounce};
    size_t i = 0;
    float x = 0.f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fns[i](x));
        i = (i + 1) & 7;
        x = x >= 1.f ? 0.f : x + 0.0137f;
    }
}
BENCHMARK(BM_EaseDirect);

// One 60 fps frame with `range(0)` objects, each moved by its own AutoMoveTo (long enough never to
// end while measured). Arg 0 is the frame itself, the peer to subtract.
void BM_FrameWithAutoMoveTo(benchmark::State& state) {
    engine::Runtime rt;
    const int count = 1000;
    for (int i = 0; i < count; ++i) {
        engine::Transform* t = &rt.CreateObject("Mover")->GetTransform();
        if (state.range(0) > 0)
            AutoExtensions::AutoMoveTo(t, glm::vec3(0.f), glm::vec3(static_cast<float>(i), 1.f, 0.f), 1e7f, OVEase::Type::OUT_BOUNCE);
    }
    rt.Step();
    for (auto _ : state) rt.Step();
    state.counters["routines"] = static_cast<double>(rt.RoutineCount());
}
BENCHMARK(BM_FrameWithAutoMoveTo)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A winding 20-curve path (a coastline of arcs of different sizes), so the shares differ.
OVGameplay::Spline* WindingSpline(engine::Runtime& rt) {
    auto* spline = rt.CreateObject("Path")->AddComponent<OVGameplay::Spline>();
    std::vector<glm::vec3> points;
    glm::vec3 p(0.f);
    for (int c = 0; c < 20; ++c) {
        const float size = 1.f + static_cast<float>(c % 5);
        const float turn = static_cast<float>(c) * 0.9f;
        const glm::vec3 d(std::cos(turn) * size, std::sin(turn) * size, 0.f);
        points.push_back(p);
        points.push_back(p + d * 0.3f + glm::vec3(0.f, 0.f, 0.5f));
        points.push_back(p + d * 0.7f - glm::vec3(0.f, 0.f, 0.5f));
        p += d;
    }
    points.push_back(p);
    spline->SetPoints(points);
    return spline;
}

void GetPoints(benchmark::State& state, bool byLength) {
    engine::Runtime rt;
    OVGameplay::Spline* spline = WindingSpline(rt);
    spline->m_distributedEvaluation = byLength;
    spline->GetPoint(0.5f);  // the shares are worked out once, on first use after an edit
    float t = 0.f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline->GetPoint(t));
        t = t >= 1.f ? 0.f : t + 0.00731f;
    }
}
void BM_SplineGetPointByLength(benchmark::State& state) { GetPoints(state, true); }
void BM_SplineGetPointByParameter(benchmark::State& state) { GetPoints(state, false); }
BENCHMARK(BM_SplineGetPointByLength);
BENCHMARK(BM_SplineGetPointByParameter);

}  // namespace

BENCHMARK_MAIN();
