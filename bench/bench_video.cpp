// Video: one headless frame (1/60 s) of the capture scene "Capture" while a finger is held, with its
// torch-flame clip (160 × 96, 15 frames a second, looping) playing, against the same frame with the
// video paused (the peer: the scene, its timeline and UI without decoding). Also one decoded frame
// of that clip alone (decode, colour conversion and the swap into the texture).
#include <benchmark/benchmark.h>

#include "content/CaptureScene.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/timeline/TimelineDirector.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"

namespace {

void BM_CaptureFrameHeld(benchmark::State& state) {
    const bool videoPlaying = state.range(0) != 0;
    engine::RuntimeOptions options;
    options.contentDir = content::ContentDir();
    options.frameStep = 1.f / 60.f;
    engine::Runtime rt(options);
    rt.GetInput().SetScreenSize(1080, 1920);
    content::InstallPreferenceStore(rt);
    content::RegisterAll(rt);
    rt.LoadSceneAsync(content::CAPTURE_SCENE, engine::LoadSceneMode::Single);
    rt.RunFrames(2);
    auto* video = rt.FindObjectOfType<engine::VideoPlayer>();
    auto* director = rt.FindObjectOfType<engine::TimelineDirector>();
    if (!video || !video->IsPrepared() || !director) {
        state.SkipWithError("the capture scene's video did not open");
        return;
    }
    rt.GetInput().PointerDown(0, {540.f, 1300.f});
    rt.RunFrames(2);
    for (auto _ : state) {
        // Kept short of the sequence's end so every measured frame is a playing one.
        if (director->GetTime() > content::CAPTURE_LENGTH - 0.5f) {
            state.PauseTiming();
            rt.LoadSceneAsync(content::CAPTURE_SCENE, engine::LoadSceneMode::Single);
            rt.RunFrames(2);
            video = rt.FindObjectOfType<engine::VideoPlayer>();
            director = rt.FindObjectOfType<engine::TimelineDirector>();
            rt.GetInput().PointerUp(0, {540.f, 1300.f});
            rt.Step();
            rt.GetInput().PointerDown(0, {540.f, 1300.f});
            rt.RunFrames(2);
            state.ResumeTiming();
        }
        if (!videoPlaying) video->Pause();
        rt.Step();
    }
}
BENCHMARK(BM_CaptureFrameHeld)->ArgName("video")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_TorchFlameVideoFrame(benchmark::State& state) {
    engine::RuntimeOptions options;
    options.contentDir = content::ContentDir();
    engine::Runtime rt(options);
    engine::SceneObject* screen = rt.CreateObject("Screen");
    screen->AddComponent<engine::ui::Image>();
    screen->SetActive(false);
    auto* player = screen->AddComponent<engine::VideoPlayer>();
    player->m_path = "video/torch_flame.mp4";
    player->m_isLooping = true;
    screen->SetActive(true);
    if (!player->IsPrepared()) {
        state.SkipWithError("video/torch_flame.mp4 did not open");
        return;
    }
    player->Play();
    for (auto _ : state) player->Advance(1.0 / 15.0);
}
BENCHMARK(BM_TorchFlameVideoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
