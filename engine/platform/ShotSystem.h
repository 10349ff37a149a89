#pragma once
// The offscreen backend of `emberblade shot`: draws each frame into a framebuffer object of a fixed size
// and writes it as a PNG ("frame_0001.png", ...). Needs no window; with EGL not even an X server.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/System.h"
#include "engine/platform/GlContext.h"
#include "engine/image/ImageIO.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

struct ShotOptions {
    glm::ivec2 size{540, 960};
    std::filesystem::path outDir;  // empty: frames are kept in memory only (LastImage)
    std::string prefix = "frame_";
    int samples = 0;  // the renderer multisamples its own scene as its quality says
    OffscreenKind context = OffscreenKind::Auto;
    bool readBack = true;  // false (benchmarks): draw and wait for the GPU, keep no picture
    int every = 1;         // draw and keep every Nth frame only (long runs)
};

class ShotSystem : public RuntimeSystem {
public:
    // Makes the context, the renderer and the target and adds the system; nullptr with a reason.
    static ShotSystem* Open(Runtime& runtime, const ShotOptions& options, std::string& error);

    ShotSystem(std::unique_ptr<GlContext> context, std::unique_ptr<Renderer> renderer, std::unique_ptr<RenderTarget> target,
               ShotOptions options);
    ~ShotSystem() override;

    void SampleInput(Runtime& runtime) override;
    void Render(Runtime& runtime) override;
    void Shutdown(Runtime& runtime) override;

    Renderer& GetRenderer() { return *m_renderer; }
    // Off: frames run without being drawn (a script moving to its next picture); on by default.
    void SetDrawing(bool drawing) { m_drawing = drawing; }
    const std::string& ContextKind() const { return m_kind; }
    const ImageData& LastImage() const { return m_last; }
    const std::vector<std::filesystem::path>& Written() const { return m_written; }
    int WriteFailures() const { return m_failures; }
    // Why the first failed frame could not be written ("<path>: <why>"); empty while none failed.
    const std::string& FirstWriteError() const { return m_firstWriteError; }

private:
    std::unique_ptr<GlContext> m_context;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<RenderTarget> m_target;
    ShotOptions m_options;
    std::string m_kind;
    ImageData m_last;
    std::vector<std::filesystem::path> m_written;
    int m_failures = 0;
    std::string m_firstWriteError;
    int m_frame = 0;
    bool m_drawing = true;
};

}  // namespace engine
