/*
 * Answers per-finger press queries from flags copied out of the platform input once a frame.
 * Queries go through Allowed, which refuses while input is blocked and otherwise makes sure the
 * frame is sampled. Popup events keep the list of blocking popups, and OnLateUpdate ends the frame
 * by clearing the one-frame flags.
 */
#include "framework/ui/InputController.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "framework/core/CoreEvents.h"
#include "framework/ui/PopUpBase.h"

namespace OVCore {

void InputController::Initialise(const InputInterface& config) {
    // A negative count becomes zero fingers, after which every query answers false.
    m_fingers.assign(static_cast<size_t>(std::max(0, config.m_maxFingerCount)), Finger{});
    m_stoppingKinds = config.m_popupTypesStoppingInput;
}

const InputController::Finger* InputController::Allowed(int fingerIndex) const {
    if (fingerIndex < 0 || fingerIndex >= MaxFingerCount() || IsInputBlocked()) return nullptr;
    Sample();
    return &m_fingers[static_cast<size_t>(fingerIndex)];
}

bool InputController::GetMouseButtonDown(int fingerIndex) const {
    const Finger* f = Allowed(fingerIndex);
    return f && f->down;
}

bool InputController::GetMouseButton(int fingerIndex) const {
    const Finger* f = Allowed(fingerIndex);
    return f && f->held;
}

bool InputController::GetMouseButtonUp(int fingerIndex) const {
    const Finger* f = Allowed(fingerIndex);
    return f && f->up;
}

void InputController::PopUpShown(const void* popup, std::type_index kind) {
    // The match is on the exact type: a popup class derived from a listed one does not block
    // unless it is listed too.
    if (std::find(m_stoppingKinds.begin(), m_stoppingKinds.end(), kind) == m_stoppingKinds.end()) return;
    if (std::find(m_blockingPopUps.begin(), m_blockingPopUps.end(), popup) == m_blockingPopUps.end())
        m_blockingPopUps.push_back(popup);
}

// Popups are compared by address only and never dereferenced. One that was not tracked is simply
// not found, so closing needs no check of its kind.
void InputController::PopUpClosed(const void* popup) { std::erase(m_blockingPopUps, popup); }

void InputController::OnCreate() {
    CoreEvents::PopUpShown.Add(this, &InputController::CoreEvents_PopUpShownEvent);
    CoreEvents::PopUpClosed.Add(this, &InputController::CoreEvents_PopUpClosedEvent);
}

void InputController::OnDestroy() {
    CoreEvents::PopUpShown.Remove(this, &InputController::CoreEvents_PopUpShownEvent);
    CoreEvents::PopUpClosed.Remove(this, &InputController::CoreEvents_PopUpClosedEvent);
}

// A popup's kind is its dynamic type.
void InputController::CoreEvents_PopUpShownEvent(UI::PopUpBase* popup) {
    if (popup) PopUpShown(popup, std::type_index(typeid(*popup)));
}

void InputController::CoreEvents_PopUpClosedEvent(UI::PopUpBase* popup) { PopUpClosed(popup); }

void InputController::OnUpdate() { Sample(); }

void InputController::Sample() const {
    const int64_t frame = GetRuntime().GetTime().frameCount;
    // Sampling again in the same frame would bring back the down and up flags that OnLateUpdate
    // has cleared.
    if (frame == m_sampledFrame) return;
    m_sampledFrame = frame;
    const engine::InputState& input = GetRuntime().GetInput();
    // Finger n is the n-th pointer on the screen, in the order the fingers went down.
    for (size_t i = 0; i < m_fingers.size(); ++i) {
        Finger& f = m_fingers[i];
        if (static_cast<int>(i) >= input.PointerCount()) {
            // A finger without a pointer is reset whole, so held cannot stick after the pointer is
            // gone.
            f = Finger{};
            continue;
        }
        const engine::PointerPhase phase = input.GetPointer(static_cast<int>(i)).phase;
        const bool ended = phase == engine::PointerPhase::Ended || phase == engine::PointerPhase::Canceled;
        f.down = phase == engine::PointerPhase::Began;
        f.up = ended;
        // Held includes the frame of the press but not that of the release: a tap reads down and
        // held first, and only up when it ends.
        f.held = !ended;
    }
}

void InputController::OnLateUpdate() {
    // Sampling comes before clearing; otherwise a later query could take this frame's first sample
    // and raise the flags again.
    Sample();
    for (Finger& f : m_fingers) f.down = f.up = false;
}

}  // namespace OVCore
