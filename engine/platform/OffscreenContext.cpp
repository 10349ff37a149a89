/*
 * Makes an OpenGL context with no visible window, either on Mesa's surfaceless EGL platform or
 * through a hidden window. CreateOffscreenContext picks the route from the requested kind; Auto
 * tries EGL first, when built in, and falls back to the window. A half-made EGL context is cleaned
 * up by its destructor, so each step of Create may simply return false.
 */
#include <cstdlib>

#include "engine/platform/GlContext.h"
#include "engine/platform/Window.h"

#ifdef EMBERBLADE_HAVE_EGL
#include <epoxy/egl.h>
#endif

namespace engine {

#ifdef EMBERBLADE_HAVE_EGL
namespace {

class EglSurfaceless : public GlContext {
public:
    ~EglSurfaceless() override {
        if (m_display != EGL_NO_DISPLAY) {
            // The context is released first, since EGL puts off destroying one that is still
            // current.
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
            eglTerminate(m_display);
        }
    }
    bool MakeCurrent() override { return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE; }
    std::string Kind() const override { return "egl-surfaceless"; }

    bool Create(std::string& error) {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            error = "EGL has no surfaceless platform";
            return false;
        }
        m_display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, &major, &minor)) {
            // Reset so that the destructor does not terminate a display that never started.
            m_display = EGL_NO_DISPLAY;
            error = "EGL surfaceless display did not start";
            return false;
        }
        // EGL's default API is OpenGL ES, so desktop OpenGL must be bound before eglCreateContext.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            error = "EGL has no desktop OpenGL";
            return false;
        }
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Unless told otherwise this matches only configs that can draw to windows, so it may find
        // none; count then stays 0 and the context is created without a config.
        eglChooseConfig(m_display, configAttribs, &config, 1, &count);
        const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        m_context = eglCreateContext(m_display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttribs);
        if (m_context == EGL_NO_CONTEXT || !MakeCurrent()) {
            error = "EGL: no OpenGL 3.3 core context";
            return false;
        }
        PinGlDriver();
        return true;
    }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
};

}  // namespace
#endif

std::unique_ptr<GlContext> CreateOffscreenContext(OffscreenKind kind, std::string& error) {
#ifdef EMBERBLADE_HAVE_EGL
    if (kind != OffscreenKind::Window) {
        auto egl = std::make_unique<EglSurfaceless>();
        // On failure the reason stays in error, and the EGL object is destroyed before a window is
        // tried.
        if (egl->Create(error)) return egl;
        if (kind == OffscreenKind::Egl) return nullptr;
    }
#else
    if (kind == OffscreenKind::Egl) {
        error = "built without EGL";
        return nullptr;
    }
#endif
    WindowOptions options;
    options.hidden = true;
    // The size hardly matters, as drawing goes to framebuffer objects.
    options.size = {64, 64};
    options.vsync = false;
    options.samples = 0;
    std::string windowError;
    auto window = Window::Open(options, windowError);
    if (!window) {
        // When both routes failed the caller gets both reasons, EGL's first, joined by "; ".
        error = error.empty() ? windowError : error + "; " + windowError;
        return nullptr;
    }
    // Drops the reason left by a failed EGL attempt, since the call succeeded after all.
    error.clear();
    return window;
}

}  // namespace engine
