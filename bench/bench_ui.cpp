// Layout and hit testing of a 200-element canvas: a stretched panel holding a vertical list of 40
// rows, each a button (image + label) with two more images, plus a grid of loose images.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct Scene200 {
    Runtime rt;
    int elements = 0;

    // Makes one child with a RectTransform and counts it. The filler loop in the constructor
    // relies on that count; the canvas is created directly and is not in it.
    RectTransform* Rect(SceneObject* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos = {}) {
        SceneObject* o = rt.CreateObject("e", &parent->GetTransform());
        auto* r = o->AddComponent<RectTransform>();
        r->Place(anchor, size, pos);
        ++elements;
        return r;
    }

    Scene200() {
        rt.GetInput().SetScreenSize(1080, 2340);
        SceneObject* canvas = rt.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>()->m_matchWidthOrHeight = 0.5f;
        RectTransform* panel = Rect(canvas, {0, 0}, {0, 0});
        panel->Stretch();
        panel->Owner().AddComponent<Image>();
        RectTransform* list = Rect(&panel->Owner(), {0.5f, 0.5f}, {900, 1800});
        auto* layout = list->Owner().AddComponent<VerticalLayoutGroup>();
        // Forty rows of 40 with 39 gaps of 4 and 20 of padding need 1,776, which fits the list's
        // height of 1,800.
        layout->m_spacing = 4;
        layout->m_padding = {10, 10, 10, 10};
        // Each pass adds four elements: the row, its label and two images. With the panel and the
        // list that makes 162, so the loop below adds 38 loose images.
        for (int i = 0; i < 40; ++i) {
            RectTransform* row = Rect(&list->Owner(), {0.5f, 0.5f}, {800, 40});
            row->Owner().AddComponent<Image>();
            row->Owner().AddComponent<Button>();
            auto* label = Rect(&row->Owner(), {0, 0.5f}, {300, 36}, {20, 0})->Owner().AddComponent<Text>();
            label->SetText("Row");
            Rect(&row->Owner(), {1, 0.5f}, {36, 36}, {-20, 0})->Owner().AddComponent<Image>();
            Rect(&row->Owner(), {1, 0.5f}, {36, 36}, {-70, 0})->Owner().AddComponent<Image>();
        }
        while (elements < 200) Rect(&panel->Owner(), {0.1f * (elements % 10), 0.05f * (elements % 20)}, {50, 50})->Owner().AddComponent<Image>();
        rt.RunFrames(1);
    }
};

void BM_LayoutAndHitTest(benchmark::State& state) {
    Scene200 scene;
    float y = 0.f;
    for (auto _ : state) {
        ApplyLayout(scene.rt);
        // Moves the point 37 further on each pass, at half the screen's width. It returns to 0
        // after 2,331, the first multiple of 37 above 2,300, so it stays within the height of
        // 2,340.
        y = y > 2300.f ? 0.f : y + 37.f;
        auto hits = RaycastAll(scene.rt, {540.f, y});  // raycasting applies the layout again, as the event system does
        benchmark::DoNotOptimize(hits);
    }
    state.counters["elements"] = scene.elements;
}
BENCHMARK(BM_LayoutAndHitTest);

void BM_DrawList(benchmark::State& state) {
    Scene200 scene;
    for (auto _ : state) {
        auto lists = CollectDrawList(scene.rt);
        benchmark::DoNotOptimize(lists);
    }
}
BENCHMARK(BM_DrawList);

// One iteration is two frames, so the reported time covers both. The step between press and
// release puts them in separate frames; the point is the centre of the 1080 x 2340 screen.
void BM_FrameWithTap(benchmark::State& state) {
    Scene200 scene;
    InputState& input = scene.rt.GetInput();
    for (auto _ : state) {
        input.PointerDown(0, {540.f, 1170.f});
        scene.rt.Step();
        input.PointerUp(0, {540.f, 1170.f});
        scene.rt.Step();
    }
}
BENCHMARK(BM_FrameWithTap);

}  // namespace

BENCHMARK_MAIN();
