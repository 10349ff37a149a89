#pragma once
// The stack of full-screen screens under one root canvas; the top one is shown. Screens come from
// object templates by resource path and are destroyed only through the destroy list.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/ui/Canvas.h"
#include "framework/core/BaseBehaviour.h"

namespace OVUserInterface {

class Screen : public OVCore::BaseBehaviour {
public:
    // Handlers for the screen templates' controls; both pop this stack.
    void OnBackPressed();
    void OnBlackClicked();
};

class ScreenManager : public engine::SceneSingleton<ScreenManager> {
public:
    void SetRootCanvas(engine::ui::Canvas* canvas);
    engine::ui::Canvas* GetCanvas() const { return m_canvas.Get(); }
    glm::vec2 GetCanvasRefResolution() const;
    glm::vec2 GetCanvasResolution() const;

    // An inactive model of the template at the path, built once and kept for copying.
    Screen* GetScreenModel(const std::string& path);

    Screen* PushScreen(const std::string& screenDir, bool pushBehind = false);
    Screen* PushScreen(const Screen& screen, bool pushBehind = false);
    Screen* ReplaceScreen(const std::string& screenDir, bool pushBehind = false);
    Screen* ReplaceScreen(const Screen& screen, bool pushBehind = false);
    void ReplaceScreenAtStackLevel(const std::string& screenDir, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(const Screen& screen, int stackLevel);
    Screen* ReplaceAllScreens(const std::string& screenDir);
    Screen* ReplaceAllScreens(const Screen& screen);
    void PopScreen();

    Screen* GetCurrentScreen() const;
    std::vector<Screen*> GetScreenStack() const;  // bottom first
    int GetScreenStackCount() const { return static_cast<int>(m_screenStack.size()); }

protected:
    void Init() override {}

private:
    // A fresh copy under the root canvas, keeping its local layout; null (and a log entry) when
    // there is no canvas or the template has no Screen.
    Screen* CreateFromPath(const std::string& path);
    Screen* CreateFromModel(const Screen& model);
    Screen* Adopt(engine::SceneObject* copy, const std::string& what);
    Screen* Push(Screen* copy, bool pushBehind);
    Screen* Replace(Screen* copy, bool pushBehind);
    Screen* ReplaceAtLevel(Screen* copy, int stackLevel);
    void DoScreenSwap(Screen* prevScreen, Screen* newScreen);
    Screen* Top() const { return m_screenStack.empty() ? nullptr : m_screenStack.back().Get(); }

    engine::Ref<engine::ui::Canvas> m_canvas;
    engine::Ref<engine::ui::CanvasScaler> m_canvasScaler;
    std::vector<engine::Ref<Screen>> m_screenStack;
    std::vector<engine::Ref<Screen>> m_screensToDestory;
    std::vector<std::pair<std::string, engine::Ref<Screen>>> m_models;
};

class SettingsButton : public OVCore::BaseBehaviour {
public:
    void OnPress();
};

}  // namespace OVUserInterface
