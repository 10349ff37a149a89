#include "engine/platform/Window.h"

#include <algorithm>
#include <string_view>

#include <SDL.h>
#include <glm/common.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {
void SetAttributes(int samples) {
#ifdef __EMSCRIPTEN__
    // WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
}
}  // namespace

glm::ivec2 FitWindowSize(glm::ivec2 wanted, glm::ivec2 usable) {
    if (usable.x <= 0 || usable.y <= 0 || wanted.x <= 0 || wanted.y <= 0) return wanted;
    // Room for the title bar and borders, which the usable bounds leave in on some desktops.
    const glm::vec2 room2 = glm::vec2(glm::max(usable - glm::ivec2(16, 48), glm::ivec2(1))) / glm::vec2(wanted);
    const float room = std::min(room2.x, room2.y);
    if (room >= 1.f) return wanted;
    return glm::max(glm::ivec2(glm::vec2(wanted) * room), glm::ivec2(1));
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    // Our own SIGINT/SIGTERM handling quits through the runtime (QuitSignals), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touches arrive as finger events; the copies SDL would also send as mouse events would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL may still start a driver that draws nowhere; that is no window for us.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !driver || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") {
        error = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // A portrait 540×960 does not fit a 768-high laptop screen: a shown window shrinks to the display,
    // keeping its shape. A hidden one (frames rendered to files) keeps the size asked for.
    glm::ivec2 size = options.size;
    if (SDL_Rect usable; !options.hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = FitWindowSize(size, {usable.w, usable.h});
    for (int samples : {options.samples, 0}) {
        SetAttributes(samples);
        w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.x, size.y, flags);
        if (w->m_window) w->m_context = SDL_GL_CreateContext(w->m_window);
        if (w->m_context) break;
        if (w->m_window) SDL_DestroyWindow(w->m_window);
        w->m_window = nullptr;
        if (samples == 0) break;
    }
    if (!w->m_context) {
        error = std::string("cannot create an OpenGL 3.3 core window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->m_window, w->m_context);
    PinGlDriver();
    if (options.vsync) w->m_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else SDL_GL_SetSwapInterval(0);
    return w;
}

Window::~Window() {
    // The context goes before the window it was created for, and SDL video last.
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::MakeCurrent() { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }

glm::ivec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

// Pixels, not window units: on a 2x display a 540x960 window gives 1080x1920.
glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

void Window::Swap() { SDL_GL_SwapWindow(m_window); }

unsigned Window::Id() const { return SDL_GetWindowID(m_window); }

}  // namespace engine
