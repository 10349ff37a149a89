/*
 * Renders frames without a visible window and keeps them as images. Open builds the context, then
 * the renderer and target that need it, and hands all three to the system. Render draws into the
 * target, reads the pixels back and writes a numbered PNG. Shutdown releases the GL objects while
 * their context still exists.
 */
#include "engine/platform/ShotSystem.h"

#include <cstdio>

#include "engine/render/GlApi.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QuitSignals.h"

namespace engine {

ShotSystem* ShotSystem::Open(Runtime& runtime, const ShotOptions& options, std::string& error) {
    auto context = CreateOffscreenContext(options.context, error);
    if (!context) return nullptr;
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->Init(error)) return nullptr;
    auto target = std::make_unique<RenderTarget>(options.size, options.samples);
    if (!target->Complete()) {
        error = "offscreen framebuffer is incomplete";
        return nullptr;
    }
    InstallQuitSignalHandlers();
    return runtime.AddSystem<ShotSystem>(std::move(context), std::move(renderer), std::move(target), options);
}

ShotSystem::ShotSystem(std::unique_ptr<GlContext> context, std::unique_ptr<Renderer> renderer,
                       std::unique_ptr<RenderTarget> target, ShotOptions options)
    : m_context(std::move(context)), m_renderer(std::move(renderer)), m_target(std::move(target)), m_options(std::move(options)) {
    m_kind = m_context->Kind();
}

ShotSystem::~ShotSystem() {
    // GL objects must be deleted with their context current. After Shutdown the pointers are null
    // and this does nothing.
    if (m_context) m_context->MakeCurrent();
    m_target.reset();
    m_renderer.reset();
}

void ShotSystem::SampleInput(Runtime& rt) {
    rt.GetInput().SetScreenSize(m_options.size.x, m_options.size.y);
    if (QuitSignalPending()) {
        ClearQuitSignal();
        rt.Quit();
    }
}

void ShotSystem::Render(Runtime& rt) {
    if (!m_target || !m_drawing) return;
    // With `every` at 10, frame counts 10, 20 and 30 are drawn and 11 to 19 skipped.
    if (m_options.every > 1 && rt.GetTime().frameCount % m_options.every != 0) return;
    m_context->MakeCurrent();
    m_renderer->RenderFrame(rt, m_options.size, m_target->DrawFramebuffer());
    if (!m_options.readBack) {
        // Waits for the GPU, so a measured frame includes its drawing.
        glFinish();
        return;
    }
    m_target->Read(m_last);
    // Counts pictures, not runtime frames, so names run on without gaps under `every`; a failed
    // write still uses up its number.
    ++m_frame;
    if (m_options.outDir.empty()) return;
    char name[64];
    std::snprintf(name, sizeof name, "%04d.png", m_frame);
    std::filesystem::path path = m_options.outDir / (m_options.prefix + name);
    if (std::string error = WritePng(path, m_last); error.empty()) {
        m_written.push_back(path);
    } else {
        // The first reason is kept for the caller's one line; a full disk fails every frame after it.
        if (m_failures++ == 0) m_firstWriteError = error;
    }
}

void ShotSystem::Shutdown(Runtime&) {
    if (m_context) m_context->MakeCurrent();
    m_target.reset();
    m_renderer.reset();
    m_context.reset();
}

}  // namespace engine
