#pragma once
// A screen-space UI element that reports finger down and finger up on it to every listener through
// one static event. It needs a raycast target (an Image) on its object to receive presses.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"

namespace OVGameplay {

class TouchArea : public engine::Component, public engine::ui::IPointerDownHandler, public engine::ui::IPointerUpHandler {
public:
    enum class PressType : int32_t { DOWN = 0, UP = 1 };
    using InputEvent = std::function<void(PressType)>;

    // Listeners subscribe in their creation hook and unsubscribe in their destruction hook.
    static inline engine::Event<PressType> Input;
    // A press that began on a touch area is in progress; shared by every area for the whole run.
    static inline bool s_pressed = false;

    static void SendInputEvent(PressType press);

    // Arms the safety net below; cleared once it has fired.
    bool m_workInScreenTransition = false;

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    // Safety net for presses whose release the UI never delivers (the element was replaced under the
    // finger by a screen transition): a raw release of the primary pointer ends the press.
    void OnUpdate() override;
};

}  // namespace OVGameplay
