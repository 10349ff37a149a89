#pragma once
// Something that owns a current OpenGL 3.3 core context: a window, or an offscreen context.
#include <memory>
#include <string>

namespace engine {

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    virtual std::string Kind() const = 0;  // for logs and reports
};

enum class OffscreenKind {
    Auto,    // EGL without any display server when built with it, else a hidden window
    Egl,     // Mesa's surfaceless EGL platform: no X server needed
    Window,  // a hidden SDL window (an X server, e.g. Xvfb, is needed)
};

// Keeps the loaded OpenGL driver in memory until the process ends; call once a context is current.
void PinGlDriver();

// A context for drawing into framebuffer objects only. nullptr with a reason when none can be made.
std::unique_ptr<GlContext> CreateOffscreenContext(OffscreenKind kind, std::string& error);

}  // namespace engine
