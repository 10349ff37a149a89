#include "framework/gameplay/input/TouchArea.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace OVGameplay {

void TouchArea::SendInputEvent(PressType press) {
    if (Input.HasHandlers()) Input.Invoke(press);
}

void TouchArea::OnPointerDown(const engine::ui::PointerEventData& data) {
    if (std::find(s_pressedPointers.begin(), s_pressedPointers.end(), data.pointerId) == s_pressedPointers.end())
        s_pressedPointers.push_back(data.pointerId);
    s_pressed = true;
    SendInputEvent(PressType::DOWN);
}

bool TouchArea::EndPress(int pointerId) {
    auto it = std::find(s_pressedPointers.begin(), s_pressedPointers.end(), pointerId);
    if (it == s_pressedPointers.end()) return false;
    s_pressedPointers.erase(it);
    s_pressed = !s_pressedPointers.empty();
    SendInputEvent(PressType::UP);
    return true;
}

void TouchArea::OnPointerUp(const engine::ui::PointerEventData& data) {
    // The UI delivers its release after the per-frame hooks; when the safety net already ended
    // this press, listeners must not hear UP twice.
    EndPress(data.pointerId);
}

void TouchArea::OnUpdate() {
    if (!m_workInScreenTransition || !s_pressed) return;
    const engine::InputState& input = GetRuntime().GetInput();
    if (!input.GetPointerUp()) return;
    // The raw release is the primary finger's; it ends that finger's press only.
    if (EndPress(input.Pointers().front().id)) m_workInScreenTransition = false;
}

}  // namespace OVGameplay
