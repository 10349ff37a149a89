#pragma once
// The part the offset control and the virtual joystick share: a press that begins on a touch area
// starts a drag, measured from where the finger went down in screen widths; nothing is reported
// until the drag leaves the dead zone, then the scaled offset goes to the one registered
// controllable every frame, even when the finger comes back inside the dead zone.
#include <memory>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneSingleton.h"
#include "framework/gameplay/input/TouchArea.h"

namespace OVGameplay {

template <class Self, class Controllable>
class DragControl : public engine::SceneSingleton<Self> {
public:
    float m_deadZone = 0.05f;  // screen widths
    float m_factor = 1.f;
    bool m_mouseDown = false;
    glm::vec3 m_initialMousePress{0.f};  // pixels
    bool m_moving = false;

    // A controllable registered while a finger is down waits for the next press.
    void RegisterControllable(Controllable* controllable) {
        m_controllable = controllable;
        auto* object = dynamic_cast<engine::Object*>(controllable);
        m_controllableLife = object ? object->Life() : nullptr;
    }
    // Ends a drag in progress first, so the controllable always hears the stop of its start.
    void DeregisterControllble() {
        if (Controllable* c = GetControllable(); c && m_mouseDown) c->ControlStop();
        m_mouseDown = false;
        m_moving = false;
        m_controllable = nullptr;
        m_controllableLife.reset();
        static_cast<Self*>(this)->OnDragEnded();
    }
    // The registered controllable, or null (also once a component that was registered is destroyed).
    Controllable* GetControllable() const {
        if (m_controllableLife && !m_controllableLife->alive) return nullptr;
        return m_controllable;
    }

    void OnUpdate() override {
        Controllable* controllable = GetControllable();
        if (!m_mouseDown || !controllable) return;
        const engine::InputState& input = this->GetRuntime().GetInput();
        const float width = static_cast<float>(input.ScreenWidth());
        // A minimised window has no width: no offset can be measured, and dividing would give NaN.
        if (width <= 0.f) return;
        const glm::vec3 pointer(input.PointerPosition(), 0.f);
        glm::vec3 d = (pointer - m_initialMousePress) / width;
        if (glm::length(d) > m_deadZone)
            m_moving = true;
        else if (!m_moving)
            return;
        static_cast<Self*>(this)->Constrain(d, pointer, width);
        const glm::vec3 offset = d * m_factor;
        controllable->ControlChanged({offset.x, offset.y});
    }

    void OnDestroy() override { TouchArea::Input.Remove(this); }

protected:
    void Init() override {
        TouchArea::Input.Add(this, [this](TouchArea::PressType press) { OnPress(press); });
    }
    // Hooks for the joystick; the offset control leaves the drag as it is.
    void Constrain(glm::vec3&, glm::vec3, float) {}
    void OnDragStarted() {}
    void OnDragEnded() {}

private:
    void OnPress(TouchArea::PressType press) {
        Controllable* controllable = GetControllable();
        if (!controllable) return;
        if (press == TouchArea::PressType::DOWN) {
            m_mouseDown = true;
            controllable->ControlStart();
            m_initialMousePress = glm::vec3(this->GetRuntime().GetInput().PointerPosition(), 0.f);
            static_cast<Self*>(this)->OnDragStarted();
        } else {
            // Only a drag that started hears its stop (a release can arrive without its press).
            if (!m_mouseDown) return;
            m_mouseDown = false;
            m_moving = false;
            controllable->ControlStop();
            static_cast<Self*>(this)->OnDragEnded();
        }
    }

    Controllable* m_controllable = nullptr;
    std::shared_ptr<engine::LifeToken> m_controllableLife;
};

}  // namespace OVGameplay
