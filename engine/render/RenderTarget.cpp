/*
 * Builds an offscreen framebuffer and reads its picture back. The constructor makes a
 * single-sampled target and, when more than one sample is asked for and supported, a multisampled
 * one beside it. Drawing goes to the second when it exists, and reading copies it into the first.
 * The GL context must be current from construction to destruction.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>

#include "engine/render/GlApi.h"

#include "engine/image/ImageIO.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
bool Attach(unsigned& fbo, unsigned& color, unsigned& depth, glm::ivec2 size, int samples) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // Colour and depth take the same sample count, which completeness demands.
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
}  // namespace

RenderTarget::RenderTarget(glm::ivec2 size, int samples) : m_size(size) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // More samples than GL_MAX_SAMPLES would be a GL error: asking for 8 where 4 is the limit
    // gives 4.
    samples = std::min(samples, static_cast<int>(maxSamples));
    m_complete = Attach(m_fbo, m_color, m_depth, size, 1);
    if (m_complete && samples > 1 && !Attach(m_msFbo, m_msColor, m_msDepth, size, samples)) {
        glDeleteFramebuffers(1, &m_msFbo);
        m_msFbo = 0;  // single-sampled still works
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
    unsigned rbs[] = {m_color, m_depth, m_msColor, m_msDepth};
    // glDeleteRenderbuffers skips zeros, so names never made need no test.
    glDeleteRenderbuffers(4, rbs);
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_msFbo) glDeleteFramebuffers(1, &m_msFbo);
}

void RenderTarget::Read(ImageData& out) {
    if (m_msFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
        // glReadPixels cannot read a multisampled framebuffer, so the samples are resolved first;
        // such a blit needs equal rectangles.
        glBlitFramebuffer(0, 0, m_size.x, m_size.y, 0, 0, m_size.x, m_size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    Renderer::ReadPixels(m_size, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
