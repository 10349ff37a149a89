#pragma once
// Base of every popup: made from a template on top of the core canvas, counted while open, closed
// through an "Outro" state when it has one, and closed by the system back button when it is the
// only popup open.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/core/BaseBehaviour.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/ServiceHub.h"
#include "framework/ui/UIAnimator.h"
#include "framework/ui/UIEvents.h"

namespace OVCore::UI {

class PopUpBase : public BaseBehaviour {
public:
    using Callback = std::function<void()>;

    static inline const std::string ANIM_INTRO = "Intro";  // played by templates themselves; the base never does
    static inline const std::string ANIM_OUTRO = "Outro";

    // Null when there is no core canvas, no copy could be made, or the copy has no T.
    template <class T>
    static T* ShowPopUp(const std::string& path, Callback closedCallback = nullptr);
    template <class T>
    static T* ShowPopUp(const engine::SceneObject& popupTemplate, Callback closedCallback = nullptr);
    template <class T>
    static T* InitialisePopUp(engine::SceneObject* instance, Callback closedCallback = nullptr);

    void InitialiseBase(Callback closedCallback);
    void Close();
    void OnClosedPopUpPressed() { Close(); }
    void HandleBackPressed();
    virtual bool AllowHardBackButtonPress() { return true; }

    // Derived popups that override it call this one.
    void OnDestroy() override;

    static bool IsTherePopUpActive() { return s_popupsActive > 0; }
    static int NumPopUpsActive() { return s_popupsActive; }

    bool IsClosing() const { return m_closing; }

protected:
    Callback m_closedcallback;
    engine::Ref<UIAnimator> m_uiAnimator;

private:
    static engine::ui::Canvas* CoreCanvas();
    static void Discard(engine::SceneObject* instance);
    void FinishClose();

    static inline int s_popupsActive = 0;
    bool m_open = false;     // between InitialiseBase and destruction: counted in s_popupsActive
    bool m_closing = false;  // Close ran; a second press must not play the outro or the callback again
};

class PopUpInfo : public PopUpBase {
public:
    engine::Ref<engine::ui::Text> m_bodyText;
    // Shows the text when it is not empty and there is a body label.
    void Init(std::string_view bodyTextOverride);
};

template <class T>
T* PopUpBase::ShowPopUp(const std::string& path, Callback closedCallback) {
    engine::ui::Canvas* canvas = CoreCanvas();
    engine::Runtime* rt = engine::Runtime::Current();
    if (!canvas || !rt) return nullptr;
    return InitialisePopUp<T>(rt->Instantiate(path, &canvas->GetTransform()), std::move(closedCallback));
}

template <class T>
T* PopUpBase::ShowPopUp(const engine::SceneObject& popupTemplate, Callback closedCallback) {
    engine::ui::Canvas* canvas = CoreCanvas();
    if (!canvas) return nullptr;
    engine::SceneObject* copy = popupTemplate.GetRuntime().Clone(popupTemplate, &canvas->GetTransform());
    if (copy && !copy->ActiveSelf()) copy->SetActive(true);
    return InitialisePopUp<T>(copy, std::move(closedCallback));
}

template <class T>
T* PopUpBase::InitialisePopUp(engine::SceneObject* instance, Callback closedCallback) {
    engine::ui::Canvas* canvas = CoreCanvas();
    if (!canvas || !instance) {
        Discard(instance);
        return nullptr;
    }
    instance->GetTransform().SetParent(&canvas->GetTransform(), false);
    instance->GetTransform().SetAsLastSibling();
    T* popup = instance->GetComponent<T>();
    if (!popup) {
        // Nobody would ever close it: do not leave it on screen.
        Discard(instance);
        return nullptr;
    }
    CoreEvents::SendPopUpShownEvent(popup);
    popup->InitialiseBase(std::move(closedCallback));
    return popup;
}

}  // namespace OVCore::UI
