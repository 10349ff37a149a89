/*
 * Keeps an optional safe-area rectangle per runtime and answers queries with it, or with the
 * input's whole screen size when none is set. Setting adds the storage on first use, while
 * querying and clearing only look it up.
 */
#include "engine/ui/Display.h"

#include <optional>

#include "engine/core/Runtime.h"

namespace engine::ui {

namespace {
struct DisplayState : RuntimeSystem {
    std::optional<Rect> safeArea;
};
}  // namespace

Rect Display::SafeArea(Runtime& runtime) {
    if (auto* d = runtime.GetSystem<DisplayState>(); d && d->safeArea) return *d->safeArea;
    InputState& input = runtime.GetInput();
    return Rect{0.f, 0.f, static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
}

void Display::SetSafeArea(Runtime& runtime, Rect area) {
    auto* d = runtime.GetSystem<DisplayState>();
    if (!d) d = runtime.AddSystem<DisplayState>();
    d->safeArea = area;
}

void Display::ClearSafeArea(Runtime& runtime) {
    if (auto* d = runtime.GetSystem<DisplayState>()) d->safeArea.reset();
}

}  // namespace engine::ui
