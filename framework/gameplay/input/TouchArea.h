#pragma once
// A screen-space UI element that reports finger down and finger up on it to every listener through
// one static event. It needs a raycast target (an Image) on its object to receive presses.
#include <functional>
#include <vector>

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
    // The fingers (pointer ids) of those presses: each release ends its own finger's press.
    static inline std::vector<int> s_pressedPointers;

    static void SendInputEvent(PressType press);
    // Forgets every press in progress (a fresh run of the game, tests).
    static void ResetPresses() {
        s_pressedPointers.clear();
        s_pressed = false;
    }

    // Arms the safety net below; cleared once it has fired.
    bool m_workInScreenTransition = false;

    void OnPointerDown(const engine::ui::PointerEventData& data) override;
    void OnPointerUp(const engine::ui::PointerEventData& data) override;
    // Safety net for presses whose release the UI never delivers (the element was replaced under the
    // finger by a screen transition): a raw release of the primary pointer ends the press.
    void OnUpdate() override;

private:
    // Ends the press of that finger if one is in progress, telling the listeners; false otherwise.
    static bool EndPress(int pointerId);
};

}  // namespace OVGameplay
