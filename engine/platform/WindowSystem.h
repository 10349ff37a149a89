#pragma once
// The windowed backend: pumps the window's events into the runtime at the input phase and draws the
// frame at the render phase, then presents it (vsync on). Create it with Open(); when no window can be
// opened there is none, and the runtime simply runs headless.
//
//   std::string why;
//   if (auto* ws = engine::WindowSystem::Open(runtime, {}, why)) runtime.Run(); else ... headless ...
#include <memory>
#include <string>

#include "engine/core/System.h"
#include "engine/platform/InputTranslator.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace engine {

class WindowSystem : public RuntimeSystem {
public:
    // Opens the window, starts the renderer and adds the system to the runtime; nullptr with a reason.
    static WindowSystem* Open(Runtime& runtime, const WindowOptions& options, std::string& error);

    WindowSystem(std::unique_ptr<Window> window, std::unique_ptr<Renderer> renderer);
    ~WindowSystem() override;

    void SampleInput(Runtime& runtime) override;
    void Render(Runtime& runtime) override;
    void Shutdown(Runtime& runtime) override;

    Window& GetWindow() { return *m_window; }
    Renderer& GetRenderer() { return *m_renderer; }
    // The last frame's drawing and presenting, without the wait that holds the loop near its rate.
    double LastDrawSeconds() const { return m_lastDraw; }

private:
    void SyncSizes(Runtime& runtime);

    std::unique_ptr<Window> m_window;      // declared first: the renderer's GL objects go before the context
    std::unique_ptr<Renderer> m_renderer;
    InputTranslator m_input;
    double m_lastPresent = -1.0;
    double m_lastDraw = 0.0;
};

}  // namespace engine
