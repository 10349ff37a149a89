#pragma once
// The OpenGL entry points: OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2)
// in the browser. Shaders are written for GLSL 3.30; AdaptShader turns one into GLSL ES 3.00 there.
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// ES names one draw buffer through the list call only.
inline void glDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }
#else
#include <epoxy/gl.h>
#endif

namespace engine {

// The GL the renderer needs: 3.3 on the desktop; WebGL 2 (ES 3.0) is its browser equivalent.
inline bool GlVersionAtLeast33() {
#ifdef __EMSCRIPTEN__
    return true;  // the window's context was asked for as WebGL 2 and exists
#else
    return epoxy_gl_version() >= 33;
#endif
}

// The shader source for this GL: unchanged on the desktop; in the browser its "#version 330 core"
// line becomes ES 3.00 with high precision defaults (GLSL ES has none for floats in fragment shaders).
inline std::string AdaptShader(const char* source) {
#ifdef __EMSCRIPTEN__
    std::string text = source;
    const std::string desktop = "#version 330 core";
    if (text.rfind(desktop, 0) == 0)
        text.replace(0, desktop.size(),
                     "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                     "precision highp sampler2DShadow;");
    return text;
#else
    return source;
#endif
}

}  // namespace engine
