#pragma once
// A drag control whose offset never exceeds m_followDistance screen widths: beyond it the origin is
// dragged along behind the finger. A knob graphic shows the origin while a finger is down.
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "framework/gameplay/input/Controllables.h"
#include "framework/gameplay/input/DragControl.h"

namespace OVGameplay {

class VirtualJoystick : public DragControl<VirtualJoystick, IJoyControllable> {
public:
    float m_followDistance = 0.3f;  // screen widths
    engine::Ref<engine::ui::Canvas> m_canvas;
    engine::Ref<engine::SceneObject> m_uiVisuals;  // the knob, optional

    void RegisterUIVisuals(engine::SceneObject* uiVIsual) { m_uiVisuals = uiVIsual; }

private:
    friend class DragControl<VirtualJoystick, IJoyControllable>;
    void Constrain(glm::vec3& d, glm::vec3 pointer, float width);
    void OnDragStarted();
    void OnDragEnded();
    void PlaceKnob();
};

}  // namespace OVGameplay
