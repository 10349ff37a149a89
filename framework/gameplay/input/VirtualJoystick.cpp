/*
 * Limits how far the drag offset may grow and keeps the knob drawn at the drag's origin. When
 * Constrain pulls the origin along it calls PlaceKnob, so the graphic follows in the same step.
 */
#include "framework/gameplay/input/VirtualJoystick.h"

#include "engine/ui/RectTransform.h"

namespace OVGameplay {

void VirtualJoystick::Constrain(glm::vec3& d, glm::vec3 pointer, float width) {
    const float length = glm::length(d);
    if (length <= m_followDistance) return;
    const glm::vec3 direction = d / length;
    d = direction * m_followDistance;
    // The offset is in screen widths but the origin is in pixels, hence the factor width. With a
    // limit of 0.3 and a width of 1000, the origin ends 300 pixels behind the pointer.
    m_initialMousePress = pointer - direction * (m_followDistance * width);
    PlaceKnob();
}

void VirtualJoystick::OnDragStarted() {
    if (engine::SceneObject* knob = m_uiVisuals.Get()) knob->SetActive(true);
    PlaceKnob();
}

void VirtualJoystick::OnDragEnded() {
    if (engine::SceneObject* knob = m_uiVisuals.Get()) knob->SetActive(false);
}

void VirtualJoystick::PlaceKnob() {
    engine::SceneObject* knob = m_uiVisuals.Get();
    engine::ui::Canvas* canvas = m_canvas.Get();
    if (!knob || !canvas) return;
    const engine::InputState& input = GetRuntime().GetInput();
    const float sw = static_cast<float>(input.ScreenWidth()), sh = static_cast<float>(input.ScreenHeight());
    if (sw <= 0.f || sh <= 0.f) return;
    const auto* rect = canvas->Owner().GetComponent<engine::ui::RectTransform>();
    const glm::vec2 size = rect ? rect->Size() : canvas->Size();
    knob->GetTransform().SetLocalPosition(
        {(m_initialMousePress.x / sw - 0.5f) * size.x, (m_initialMousePress.y / sh - 0.5f) * size.y, 0.f});
}

}  // namespace OVGameplay
