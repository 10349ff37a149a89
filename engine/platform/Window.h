#pragma once
// An SDL2 window with an OpenGL 3.3 core context (through libepoxy; WebGL 2 in the browser). Portrait by default, resizable,
// drawing at the display's full pixel density.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/GlContext.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Emberblade";
    glm::ivec2 size{540, 960};  // in window units; the drawable may have more pixels (high DPI)
    bool resizable = true;
    bool hidden = false;
    bool vsync = true;
    int samples = 0;            // multisampling; falls back to none when refused (the renderer does its own)
};

// `wanted` shrunk, keeping its shape, to fit a display whose usable area is `usable` (with a margin
// for the window's frame); unchanged when it fits or the display is unknown.
glm::ivec2 FitWindowSize(glm::ivec2 wanted, glm::ivec2 usable);

class Window : public GlContext {
public:
    // nullptr with a reason when there is no display or no suitable context.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window() override;

    bool MakeCurrent() override;
    std::string Kind() const override { return "sdl-window"; }

    glm::ivec2 WindowSize() const;
    glm::ivec2 DrawableSize() const;
    bool VsyncOn() const { return m_vsync; }
    void Swap();
    SDL_Window* Handle() const { return m_window; }
    unsigned Id() const;

private:
    Window() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_vsync = false;
};

}  // namespace engine
