/*
 * Runs the game in a window. Open creates the window first, since the renderer needs its GL
 * context, and then adds the system. SampleInput refreshes the sizes and passes the SDL events to
 * the translator; Render draws to the window, swaps and limits the frame rate. Quit signals are
 * polled after the events and end the run through the runtime.
 */
#include "engine/platform/WindowSystem.h"

#include <chrono>
#include <thread>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QuitSignals.h"

namespace engine {

namespace {
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

WindowSystem* WindowSystem::Open(Runtime& runtime, const WindowOptions& options, std::string& error) {
    auto window = Window::Open(options, error);
    if (!window) return nullptr;
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->Init(error)) return nullptr;
    Log::Info("window: " + renderer->GlRendererString() + ", OpenGL " + renderer->GlVersionString());
    InstallQuitSignalHandlers();
    return runtime.AddSystem<WindowSystem>(std::move(window), std::move(renderer));
}

WindowSystem::WindowSystem(std::unique_ptr<Window> window, std::unique_ptr<Renderer> renderer)
    : m_window(std::move(window)), m_renderer(std::move(renderer)) {
    m_input.m_onKeyDown = [this](Key k) {
        if (k == Key::F3) m_renderer->m_overlayVisible = !m_renderer->m_overlayVisible;
    };
}

WindowSystem::~WindowSystem() {
    if (m_window) m_window->MakeCurrent();
    m_renderer.reset();
}

void WindowSystem::SyncSizes(Runtime& rt) {
    glm::ivec2 drawable = m_window->DrawableSize();
    m_input.SetSizes(m_window->WindowSize(), drawable);
    rt.GetInput().SetScreenSize(drawable.x, drawable.y);
}

void WindowSystem::SampleInput(Runtime& rt) {
    SyncSizes(rt);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Updated inside the loop, so pointer events queued behind a resize are converted with the
        // new sizes.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncSizes(rt);
        m_input.Handle(e, rt);
    }
    if (QuitSignalPending()) {
        ClearQuitSignal();
        rt.Quit();
    }
}

void WindowSystem::Render(Runtime& rt) {
    const double start = Now();
    m_window->MakeCurrent();
    m_renderer->RenderFrame(rt, m_window->DrawableSize(), 0);
    m_window->Swap();
#ifdef __EMSCRIPTEN__
    // The browser calls each frame (requestAnimationFrame); a wait here would only stall the page.
    return;
#endif
    // Without a working swap interval (or when minimised) the loop would spin; hold it near 60 Hz.
    double now = Now();
    // Covers drawing and the swap, but not the sleep below.
    m_lastDraw = now - start;
    // With vsync the swap does the pacing, and 1/240 s only catches swaps that return at once.
    // Otherwise a frame done 5 ms after the last present sleeps about 11.7 ms.
    double minFrame = m_window->VsyncOn() && !rt.IsPaused() ? 1.0 / 240.0 : 1.0 / 60.0;
    if (m_lastPresent > 0 && now - m_lastPresent < minFrame)
        std::this_thread::sleep_for(std::chrono::duration<double>(minFrame - (now - m_lastPresent)));
    // Taken after the sleep, so the next interval starts from this frame's real end.
    m_lastPresent = Now();
}

void WindowSystem::Shutdown(Runtime&) {
    // The renderer's GL objects go before the window, which owns their context.
    if (m_window) m_window->MakeCurrent();
    m_renderer.reset();
    m_window.reset();
}

}  // namespace engine
