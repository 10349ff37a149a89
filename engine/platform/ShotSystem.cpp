#include "engine/platform/ShotSystem.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/QuitSignals.h"

namespace engine {

ShotSystem* ShotSystem::Open(Runtime& runtime, const ShotOptions& options, std::string& error) {
    auto context = CreateOffscreenContext(options.context, error);
    if (!context) return nullptr;
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->Init(error)) return nullptr;
    auto* system = runtime.AddSystem<ShotSystem>(std::move(context), std::move(renderer), options);
    if (!system->m_target->Complete()) {
        error = "offscreen framebuffer is incomplete";
        return nullptr;
    }
    InstallQuitSignalHandlers();
    return system;
}

ShotSystem::ShotSystem(std::unique_ptr<GlContext> context, std::unique_ptr<Renderer> renderer, ShotOptions options)
    : m_context(std::move(context)), m_renderer(std::move(renderer)), m_options(std::move(options)) {
    m_kind = m_context->Kind();
    m_target = std::make_unique<RenderTarget>(m_options.size, m_options.samples);
}

ShotSystem::~ShotSystem() {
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
    if (!m_target) return;
    m_context->MakeCurrent();
    m_renderer->RenderFrame(rt, m_options.size, m_target->DrawFramebuffer());
    m_target->Read(m_last);
    ++m_frame;
    if (m_options.outDir.empty()) return;
    char name[64];
    std::snprintf(name, sizeof name, "%04d.png", m_frame);
    std::filesystem::path path = m_options.outDir / (m_options.prefix + name);
    if (WritePng(path, m_last)) {
        m_written.push_back(path);
    } else {
        ++m_failures;
        Log::Error("shot: cannot write " + path.string());
    }
}

void ShotSystem::Shutdown(Runtime&) {
    if (m_context) m_context->MakeCurrent();
    m_target.reset();
    m_renderer.reset();
    m_context.reset();
}

}  // namespace engine
