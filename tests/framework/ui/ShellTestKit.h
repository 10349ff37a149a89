/*
 * Builds the services that popup and screen code reaches through ServiceHub, and gives tests
 * helpers to register templates and press keys. Shell does the work in its constructor: it resets
 * the hub, makes the core canvas and its delegate, hands the services to the hub, and then
 * registers templates under fixed paths. A test then opens popups or screens by path and steps the
 * runtime. The hub is shared by the whole process and points at members of the Shell, so one Shell
 * should live at a time.
 */
#pragma once
// The UI shell on a test runtime: an in-memory store behind the hub, audio and haptics managers,
// a core canvas with the core UI, and small screen and popup templates.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/Ui.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/ServiceHub.h"
#include "framework/haptics/HapticsDesktop.h"
#include "framework/haptics/HapticsManager.h"
#include "framework/ui/CoreUI.h"
#include "framework/ui/PopUpBase.h"
#include "framework/ui/ScreenManager.h"
#include "framework/ui/UIAnimator.h"
#include "support/AudioTestRig.h"

namespace shelltest {

using namespace engine;
using namespace engine::ui;

inline ClipRef Clip(float length, bool loop = false) {
    auto c = std::make_shared<AnimationClip>();
    c->length = length;
    c->loop = loop;
    return c;
}

// An animator and a UI animator with the named states (each a still clip of `length`).
inline OVCore::UI::UIAnimator* AddAnimator(SceneObject* o, std::initializer_list<std::string> states, float length = 0.2f) {
    // The names go into the controller, which plays them, and into the UI animator's own list.
    // PopUpTest swaps the controller to make the two disagree.
    auto controller = std::make_shared<AnimatorController>();
    for (const std::string& s : states) controller->AddState(s, Clip(length));
    o->AddComponent<Animator>()->SetController(controller);
    auto* ui = o->AddComponent<OVCore::UI::UIAnimator>();
    for (const std::string& s : states) ui->AddState(s);
    return ui;
}

struct Shell : testsupport::AudioRig {
    OVAudio::AudioManager audioManager;
    OVHaptics::Haptics::HapticsManager* haptics = nullptr;
    OVCore::UI::CoreUI coreUI;
    OVCore::Interface::CoreUIInterface* coreInterface = nullptr;
    Canvas* coreCanvas = nullptr;
    Canvas* rootCanvas = nullptr;

    // The memory figure is what the desktop haptics report for the device. UiTemplatesTest passes
    // 512 instead of the default to get a settings popup without its vibration row.
    explicit Shell(int hapticsMemoryMB = 4096, engine::RuntimeOptions options = {}) : AudioRig(true, std::move(options)) {
        // Clears whatever an earlier test left in the hub before new services go in.
        OVCore::ServiceHub::Reset();
        store.Initialise(nullptr);
        // Sort order 10 against 0 for the root canvas puts popups above the screens.
        SceneObject* core = MakeCanvas("CoreCanvas", 10);
        coreCanvas = core->GetComponent<Canvas>();
        core->AddComponent<OVCore::UI::BackKeyRelay>();
        coreInterface = core->AddComponent<OVCore::Interface::CoreUIInterface>();
        coreInterface->m_canvas = Ref<Canvas>(coreCanvas);
        coreInterface->m_infoPopUp = "Prefabs/Popups/PopUpInfo";
        coreUI.SetDelegate(coreInterface);
        OVCore::ServiceHub::InitialiseCoreServiceHub(&store, nullptr, nullptr, nullptr, &coreUI, nullptr, nullptr);
        audioManager.Initialise(content);
        OVCore::ServiceHub::InitialiseAudioServiceHub(&audioManager);
        haptics = runtime.CreateObject("Haptics")->AddComponent<OVHaptics::Haptics::HapticsManager>();
        haptics->Initialise(std::make_unique<OVHaptics::Haptics::HapticsDesktop>(
            OVHaptics::Haptics::HapticsDesktop::Options{[hapticsMemoryMB] { return hapticsMemoryMB; }, false}));
        OVCore::ServiceHub::InitialiseHapticsServiceHub(haptics);
        content->m_audioSoundList->ButtonPositive = {testsupport::ConstantClip(0.1f), 1.f};
        content->m_audioSoundList->ButtonNegative = {testsupport::ConstantClip(0.1f), 1.f};

        rootCanvas = MakeCanvas("RootCanvas", 0)->GetComponent<Canvas>();
        RegisterScreen("Prefabs/Screens/A");
        RegisterScreen("Prefabs/Screens/B");
        RegisterScreen("Prefabs/Screens/C");
        // An object with no Screen component, for tests of a path that exists but does not hold a
        // screen.
        runtime.RegisterTemplate("Prefabs/Screens/NotAScreen", [](Runtime& rt) { return rt.CreateObject("Plain"); });
        RegisterPopUp<OVCore::UI::PopUpBase>("Prefabs/Popups/Plain", false);
        RegisterPopUp<OVCore::UI::PopUpBase>("Prefabs/Popups/WithOutro", true);
        runtime.RegisterTemplate("Prefabs/Popups/PopUpInfo", [](Runtime& rt) {
            SceneObject* o = rt.CreateObject("PopUpInfo");
            o->AddComponent<RectTransform>()->Stretch();
            auto* info = o->AddComponent<OVCore::UI::PopUpInfo>();
            SceneObject* body = rt.CreateObject("Body", &o->GetTransform());
            body->AddComponent<RectTransform>()->Stretch();
            auto* text = body->AddComponent<Text>();
            // The text the popup keeps when ShowPopUpInfo is given no override.
            text->SetText("No connection");
            info->m_bodyText = Ref<Text>(text);
            return o;
        });
    }
    // The destructor body runs before the members are destroyed, so the hub lets go of the store,
    // audio manager and core UI while they still exist.
    ~Shell() { OVCore::ServiceHub::Reset(); }

    SceneObject* MakeCanvas(const std::string& name, int sortOrder) {
        SceneObject* o = runtime.CreateObject(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>()->m_sortOrder = sortOrder;
        o->AddComponent<CanvasScaler>();
        return o;
    }
    void RegisterScreen(const std::string& path) {
        // The path is captured by value because the builder runs later, when the caller's string
        // may be gone. The object takes the part after the last slash: "Prefabs/Screens/A" makes
        // "A".
        runtime.RegisterTemplate(path, [path](Runtime& rt) {
            SceneObject* o = rt.CreateObject(path.substr(path.rfind('/') + 1));
            o->AddComponent<RectTransform>()->Stretch();
            o->AddComponent<OVUserInterface::Screen>();
            return o;
        });
    }
    template <class T>
    void RegisterPopUp(const std::string& path, bool outro) {
        runtime.RegisterTemplate(path, [outro](Runtime& rt) {
            SceneObject* o = rt.CreateObject("Popup");
            o->AddComponent<RectTransform>()->Stretch();
            if (outro) AddAnimator(o, {"Intro", "Outro"});
            // Added last, so the animators are already on the object when the popup component
            // arrives.
            o->AddComponent<T>();
            return o;
        });
    }
    // Down and up each get a frame of their own, so the press is seen as a separate event. Two
    // frames have passed on return, enough for a popup without an outro that the key closed to be
    // destroyed.
    void PressKey(Key key) {
        runtime.GetInput().KeyDown(key);
        runtime.Step();
        runtime.GetInput().KeyUp(key);
        runtime.Step();
    }
};

}  // namespace shelltest
