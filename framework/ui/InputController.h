#pragma once
// The core input controller: per-finger pointer flags sampled once per frame, answered only while
// input is allowed (no input-stopping popup open, no interstitial showing).
//
// Frame contract: the platform pointers (pressed this frame, held, released this frame) are sampled
// once per frame for every finger below the configured count, at the first query or the per-frame
// hook, whichever comes first, so objects whose hooks run before the controller's see the same frame;
// OnLateUpdate clears the two this-frame flags. Queries after OnLateUpdate see false for them.
#include <cstdint>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "framework/core/InputGate.h"

namespace OVCore {

namespace UI {
class PopUpBase;
}

// The game's configuration of the controller (the core input delegate of the start-up).
class InputInterface : public engine::Component {
public:
    int m_maxFingerCount = 2;
    std::vector<std::type_index> m_popupTypesStoppingInput;

    template <class PopUp>
    void StopInputFor() {
        m_popupTypesStoppingInput.emplace_back(typeid(PopUp));
    }
};

class InputController : public engine::Component, public IInputGate {
public:
    void Initialise(const InputInterface& config);

    bool GetMouseButtonDown(int fingerIndex) const override;
    bool GetMouseButton(int fingerIndex) const override;
    bool GetMouseButtonUp(int fingerIndex) const override;

    // PopUp tracking. The popup-shown / popup-closed notifications of the core events land here with
    // the popup's dynamic type; only kinds listed as stopping input are tracked.
    void PopUpShown(const void* popup, std::type_index kind);
    void PopUpClosed(const void* popup);
    void SetInterstitialShowing(bool showing) { m_interstitialShowing = showing; }
    bool IsInputBlocked() const { return m_interstitialShowing || !m_blockingPopUps.empty(); }
    int MaxFingerCount() const { return static_cast<int>(m_fingers.size()); }

    // Listens to the core popup notifications from creation to destruction.
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    void CoreEvents_PopUpShownEvent(UI::PopUpBase* popup);
    void CoreEvents_PopUpClosedEvent(UI::PopUpBase* popup);

private:
    struct Finger {
        bool down = false;
        bool held = false;
        bool up = false;
    };
    const Finger* Allowed(int fingerIndex) const;
    void Sample() const;  // once per frame

    mutable std::vector<Finger> m_fingers;
    mutable int64_t m_sampledFrame = -1;
    std::vector<std::type_index> m_stoppingKinds;
    std::vector<const void*> m_blockingPopUps;
    bool m_interstitialShowing = false;
};

}  // namespace OVCore
