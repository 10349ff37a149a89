#pragma once
// An offscreen framebuffer (colour + depth), multisampled when asked, resolved for reading.
#include <glm/vec2.hpp>

namespace engine {

struct Image;

class RenderTarget {
public:
    RenderTarget(glm::ivec2 size, int samples);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool Complete() const { return m_complete; }
    glm::ivec2 Size() const { return m_size; }
    unsigned DrawFramebuffer() const { return m_msFbo ? m_msFbo : m_fbo; }
    // Resolves the samples and reads the picture, top row first.
    void Read(Image& out);

private:
    glm::ivec2 m_size;
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    unsigned m_msFbo = 0, m_msColor = 0, m_msDepth = 0;
    bool m_complete = false;
};

}  // namespace engine
