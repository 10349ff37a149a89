/*
 * Keeps screens as a stack of references under one root canvas. Push and replace calls first make
 * a copy from a path or an existing screen, then change the stack, and finish in DoScreenSwap,
 * which hides the former top and destroys the screens queued for removal. PopScreen takes the same
 * route and then reactivates the screen below. The copying helpers return null on failure, and the
 * stack functions add no entry for a null copy.
 */
#include "framework/ui/ScreenManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/gameplay/input/UIFollowWorldSpaceObject.h"
#include "framework/ui/PopUpSettings.h"

namespace OVUserInterface {

void Screen::OnBackPressed() {
    if (ScreenManager* m = ScreenManager::Instance()) m->PopScreen();
}

void Screen::OnBlackClicked() {
    if (ScreenManager* m = ScreenManager::Instance()) m->PopScreen();
}

// Without a core canvas ShowPopUp returns null and the press shows nothing.
void SettingsButton::OnPress() { OVCore::UI::PopUpBase::ShowPopUp<PopUpSettings>(PopUpSettings::PREFAB_NAME, nullptr); }

void ScreenManager::SetRootCanvas(engine::ui::Canvas* canvas) {
    m_canvas = engine::Ref<engine::ui::Canvas>(canvas);
    m_canvasScaler = engine::Ref<engine::ui::CanvasScaler>(canvas ? canvas->GetComponent<engine::ui::CanvasScaler>() : nullptr);
    // World-following UI without a canvas of its own goes on the screen stack's.
    OVGameplay::UIFollowWorldSpaceObject::s_defaultCanvas = [] {
        // The manager is looked up on each call instead of being captured, so the function holds
        // no pointer that could outlive it.
        ScreenManager* manager = ScreenManager::InstanceIfExists();
        return manager ? manager->GetCanvas() : nullptr;
    };
}

// Gives the size set on the scaler, while GetCanvasResolution gives the canvas rectangle's actual
// size. Both return zero when their component is absent, so check before dividing by them.
glm::vec2 ScreenManager::GetCanvasRefResolution() const {
    engine::ui::CanvasScaler* s = m_canvasScaler.Get();
    return s ? s->m_referenceResolution : glm::vec2(0.f);
}

glm::vec2 ScreenManager::GetCanvasResolution() const {
    engine::ui::Canvas* c = m_canvas.Get();
    auto* rect = c ? c->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rect ? rect->Size() : glm::vec2(0.f);
}

// A cached entry counts only while its object is alive; if the model is gone, a new one is built
// and appended after the dead entry.
Screen* ScreenManager::GetScreenModel(const std::string& path) {
    for (auto& [p, model] : m_models)
        if (p == path && model) return model.Get();
    engine::Runtime& rt = GetRuntime();
    // Built inside a batch and deactivated before the batch ends, so none of its hooks run.
    rt.BeginBatch();
    engine::SceneObject* object = rt.Instantiate(path);
    if (object) object->SetActive(false);
    rt.EndBatch();
    if (!object) return nullptr;
    rt.SurviveSceneLoads(object);
    auto* screen = object->GetComponent<Screen>();
    if (!screen) {
        engine::Log::Error("the template at '" + path + "' has no Screen", object);
        // The object was already marked to survive scene loads and is not cached, so nothing else
        // here would remove it.
        rt.Destroy(object);
        return nullptr;
    }
    m_models.emplace_back(path, engine::Ref<Screen>(screen));
    return screen;
}

// Takes over the copy: one without a Screen is destroyed here, so callers must use only the
// returned pointer.
Screen* ScreenManager::Adopt(engine::SceneObject* copy, const std::string& what) {
    if (!copy) return nullptr;
    auto* screen = copy->GetComponent<Screen>();
    if (!screen) {
        engine::Log::Error("'" + what + "' holds no screen template; nothing was pushed", copy);
        GetRuntime().Destroy(copy);
        return nullptr;
    }
    // The source may be an inactive model from GetScreenModel, so a copy that is switched off is
    // turned on here.
    if (!copy->ActiveSelf()) copy->SetActive(true);
    return screen;
}

Screen* ScreenManager::CreateFromPath(const std::string& path) {
    engine::ui::Canvas* canvas = m_canvas.Get();
    if (!canvas) {
        engine::Log::Error("ScreenManager has no root canvas; cannot show '" + path + "'", &Owner());
        return nullptr;
    }
    return Adopt(GetRuntime().Instantiate(path, &canvas->GetTransform()), path);
}

Screen* ScreenManager::CreateFromModel(const Screen& model) {
    engine::ui::Canvas* canvas = m_canvas.Get();
    if (!canvas) {
        engine::Log::Error("ScreenManager has no root canvas; cannot show '" + model.Owner().Name() + "'", &Owner());
        return nullptr;
    }
    engine::SceneObject* copy = GetRuntime().Clone(model.Owner(), nullptr);
    if (copy) copy->GetTransform().SetParent(&canvas->GetTransform(), false);
    return Adopt(copy, model.Owner().Name());
}

// Call this after the stack has been changed. The previous screen may be null, or already
// destroyed elsewhere, and it is hidden even when it is also on the destroy list.
void ScreenManager::DoScreenSwap(Screen* prevScreen, Screen* /*newScreen*/) {
    if (prevScreen && !prevScreen->IsDestroyed()) prevScreen->Owner().SetActive(false);
    for (auto& s : m_screensToDestory)
        if (Screen* screen = s.Get()) GetRuntime().Destroy(&screen->Owner());
    // Emptied so that the next swap does not go over the same screens again.
    m_screensToDestory.clear();
}

Screen* ScreenManager::Push(Screen* copy, bool pushBehind) {
    // Read before the copy is added; afterwards Top would return the copy itself and the swap
    // would hide the new screen.
    Screen* prev = Top();
    if (copy) m_screenStack.emplace_back(copy);
    // The copy takes the old top's place among the canvas children instead of staying where it was
    // added.
    if (copy && pushBehind && prev) copy->GetTransform().SetSiblingIndex(prev->GetTransform().SiblingIndex());
    DoScreenSwap(prev, copy);
    return copy;
}

Screen* ScreenManager::Replace(Screen* copy, bool pushBehind) {
    Screen* prev = Top();
    if (prev) m_screenStack.pop_back();
    // The old top has left the stack but still exists, so its sibling index can be read;
    // DoScreenSwap destroys it below.
    if (copy && pushBehind && prev) copy->GetTransform().SetSiblingIndex(prev->GetTransform().SiblingIndex());
    if (prev) m_screensToDestory.emplace_back(prev);
    if (copy) m_screenStack.emplace_back(copy);
    DoScreenSwap(prev, copy);
    return copy;
}

// The level is the number of screens kept from the bottom. With A, B, C, D on the stack and level
// 1, D, C and B are queued for destruction, A stays and the copy becomes the second entry. A
// negative level counts as 0, and one at or above the current size removes nothing, so the copy is
// simply added on top.
Screen* ScreenManager::ReplaceAtLevel(Screen* copy, int stackLevel) {
    Screen* prev = Top();
    while (static_cast<int>(m_screenStack.size()) > std::max(stackLevel, 0)) {
        m_screensToDestory.push_back(m_screenStack.back());
        m_screenStack.pop_back();
    }
    if (copy) m_screenStack.emplace_back(copy);
    DoScreenSwap(prev, copy);
    return copy;
}

Screen* ScreenManager::PushScreen(const std::string& screenDir, bool pushBehind) { return Push(CreateFromPath(screenDir), pushBehind); }
Screen* ScreenManager::PushScreen(const Screen& screen, bool pushBehind) { return Push(CreateFromModel(screen), pushBehind); }
Screen* ScreenManager::ReplaceScreen(const std::string& screenDir, bool pushBehind) {
    return Replace(CreateFromPath(screenDir), pushBehind);
}
// The copy is made while the argument is evaluated, before anything leaves the stack, so the
// source may itself be a screen that is about to be replaced.
Screen* ScreenManager::ReplaceScreen(const Screen& screen, bool pushBehind) { return Replace(CreateFromModel(screen), pushBehind); }
void ScreenManager::ReplaceScreenAtStackLevel(const std::string& screenDir, int stackLevel) {
    ReplaceAtLevel(CreateFromPath(screenDir), stackLevel);
}
Screen* ScreenManager::ReplaceScreenAtStackLevel(const Screen& screen, int stackLevel) {
    return ReplaceAtLevel(CreateFromModel(screen), stackLevel);
}
// Level 0 keeps no screen, so the copy becomes the only entry.
Screen* ScreenManager::ReplaceAllScreens(const std::string& screenDir) { return ReplaceAtLevel(CreateFromPath(screenDir), 0); }
Screen* ScreenManager::ReplaceAllScreens(const Screen& screen) { return ReplaceAtLevel(CreateFromModel(screen), 0); }

void ScreenManager::PopScreen() {
    if (m_screenStack.empty()) return;
    // Taken before pop_back, as DoScreenSwap needs it to hide the screen; it is null if the screen
    // was destroyed elsewhere.
    Screen* popped = m_screenStack.back().Get();
    m_screensToDestory.push_back(m_screenStack.back());
    m_screenStack.pop_back();
    DoScreenSwap(popped, nullptr);
    // The screen below was deactivated when another was pushed over it, so it must be switched on
    // again. After the last screen is popped there is none to show.
    if (Screen* top = Top()) top->Owner().SetActive(true);
}

Screen* ScreenManager::GetCurrentScreen() const { return Top(); }

std::vector<Screen*> ScreenManager::GetScreenStack() const {
    std::vector<Screen*> out;
    // A screen destroyed elsewhere stays in the result as null, so positions still match stack
    // levels; callers must check each entry.
    for (auto& s : m_screenStack) out.push_back(s.Get());
    return out;
}

}  // namespace OVUserInterface
