#pragma once
// Static event hub of the UI shell: popups opening and closing, with the number now open.
#include "engine/core/Event.h"

namespace OVCore::UI {

class UIEvents {
public:
    using IntDelegate = engine::Event<int>;

    static inline IntDelegate PopUpShown;
    static inline IntDelegate PopUpClosed;

    static void SendPopUpShownEvent(int totalActivePopUps) {
        if (PopUpShown.HasHandlers()) PopUpShown.Invoke(totalActivePopUps);
    }
    static void SendPopUpClosedEvent(int totalActivePopUps) {
        if (PopUpClosed.HasHandlers()) PopUpClosed.Invoke(totalActivePopUps);
    }
};

}  // namespace OVCore::UI
