// The device callback's work: 10 ms of stereo output (441 frames) with 16 voices playing, at mixed
// pitches (resampled), looping, on mixer buses. Real time is 10 ms per call; the `realtime_%`
// counter is the share of it the mix takes. The second argument picks the music's storage: 0 the
// game's 16-bit clip, 1 a float copy of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "content/audio/Sounds.h"
#include "engine/audio/AudioMixEngine.h"

namespace {

constexpr int FRAMES = 441;

void Setup(engine::AudioMixEngine& engine, int voices, bool silentBus, bool floatMusic = false) {
    auto music = content::Sounds::Get("music_play");
    music->Wait();  // built in the background: wait, or the mixer would skip it
    if (floatMusic) music = engine::AudioClip::FromFloat("music_float", music->Channels(), music->ToFloat());
    std::vector<float> stereo(2 * 44100);
    for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = 0.2f * std::sin(static_cast<float>(i) * 0.01f);
    auto wide = engine::AudioClip::FromFloat("stereo", 2, std::move(stereo));
    const float pitches[] = {1.f, 1.5f, 0.75f, 2.f, 1.f, 0.9f, 1.25f, 1.f};
    engine.SetBusGain(1, 0.8f);
    engine.SetBusGain(2, silentBus ? 0.f : 0.6f);
    for (int i = 0; i < voices; ++i) {
        engine::VoiceSettings s;
        s.volume = 0.3f;
        s.pitch = pitches[i % 8];
        s.loop = true;
        s.bus = 1 + i % 2;
        engine.Start(i % 4 == 3 ? wide : music, s);
    }
}

void BM_MixCallback(benchmark::State& state) {
    engine::AudioMixEngine engine;
    Setup(engine, static_cast<int>(state.range(0)), false, state.range(1) != 0);
    std::vector<float> out(FRAMES * 2);
    for (auto _ : state) {
        engine.Mix(out.data(), FRAMES);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Elapsed seconds / (iterations × 0.01 s) × 100: the share of real time the mix takes.
    state.counters["realtime_%"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-4,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixCallback)->ArgsProduct({{16, 64}, {0, 1}});

void BM_MixCallbackHalfSilenced(benchmark::State& state) {
    engine::AudioMixEngine engine;
    Setup(engine, 16, true);
    std::vector<float> out(FRAMES * 2);
    for (auto _ : state) {
        engine.Mix(out.data(), FRAMES);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixCallbackHalfSilenced);

}  // namespace

BENCHMARK_MAIN();
