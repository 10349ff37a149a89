#pragma once
// Pointer events for the UI: down, up and click, routed to the topmost raycast target.
//
// EventSystem is a RuntimeSystem running in the Update phase (after routines, before the late
// hooks; see FrameOrder.h). Canvas adds it on creation when the runtime has none. Each frame it
// reads engine::InputState: a pointer that began is raycast against every visible graphic with
// m_raycastTarget, in draw order (canvas sort order, then hierarchy and sibling order); the
// topmost hit wins. The object that receives an event is the nearest one, from the hit object up
// its parents, with a component implementing the handler. Click fires on release when the
// release is over the same click handler that took the press. Canvas groups that do not block
// raycasts hide their subtree from hits; non-interactable groups make Selectables ignore presses.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {
class Runtime;
class SceneObject;
class Component;
}  // namespace engine

namespace engine::ui {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.f};
    glm::vec2 pressPosition{0.f};
    SceneObject* hitObject = nullptr;  // topmost raycast target under the pointer now
    SceneObject* pressObject = nullptr;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData&) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData&) = 0;
};

struct RaycastResult {
    Graphic* graphic = nullptr;
    SceneObject* object = nullptr;
};

// Every raycast target under a screen point, topmost first.
std::vector<RaycastResult> RaycastAll(Runtime& runtime, glm::vec2 screenPoint);
// The object under `object` or its parents with a component of interface H that is active and
// enabled, or null.
template <class H>
SceneObject* FindHandler(SceneObject* object);

class EventSystem : public RuntimeSystem {
public:
    static EventSystem* Get(Runtime& runtime);
    static EventSystem& Ensure(Runtime& runtime);

    void Update(Runtime& runtime) override;

    bool m_enabled = true;

    SceneObject* CurrentSelected() const { return m_selected.Get(); }
    void SetSelected(SceneObject* object) { m_selected = Ref<SceneObject>(object); }
    // Whether a UI raycast target is under the pointer (any held pointer when id < 0).
    bool IsPointerOverUi(Runtime& runtime, int pointerId = -1) const;
    // Sends down/up/click for a pointer as if it came from the input; the building block of Update.
    void PointerDown(Runtime& runtime, int pointerId, glm::vec2 position);
    void PointerMoved(Runtime& runtime, int pointerId, glm::vec2 position);
    void PointerUp(Runtime& runtime, int pointerId, glm::vec2 position);

private:
    struct Press {
        int pointerId;
        glm::vec2 pressPosition;
        Ref<SceneObject> downHandler;
        Ref<SceneObject> clickHandler;
        Ref<SceneObject> upHandler;
    };
    Press* FindPress(int pointerId);
    std::vector<Press> m_presses;
    Ref<SceneObject> m_selected;
};

}  // namespace engine::ui

#include "engine/ui/EventSystem.inl"
