#include "framework/gameplay/input/TouchArea.h"

#include "engine/core/Runtime.h"

namespace OVGameplay {

void TouchArea::SendInputEvent(PressType press) {
    if (Input.HasHandlers()) Input.Invoke(press);
}

void TouchArea::OnPointerDown(const engine::ui::PointerEventData&) {
    s_pressed = true;
    SendInputEvent(PressType::DOWN);
}

void TouchArea::OnPointerUp(const engine::ui::PointerEventData&) {
    // The UI delivers its release after the per-frame hooks; when the safety net already ended
    // this press, listeners must not hear UP twice.
    if (!s_pressed) return;
    s_pressed = false;
    SendInputEvent(PressType::UP);
}

void TouchArea::OnUpdate() {
    if (!m_workInScreenTransition || !s_pressed || !GetRuntime().GetInput().GetPointerUp()) return;
    s_pressed = false;
    SendInputEvent(PressType::UP);
    m_workInScreenTransition = false;
}

}  // namespace OVGameplay
