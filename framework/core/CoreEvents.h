/*
 * Gives the core framework one shared set of events that code can subscribe to and raise without
 * an instance. The Send functions pass an event and its arguments to Raise, which invokes it if it
 * has handlers; as inline statics, the events are the same objects in all sources that include
 * this header.
 */
#pragma once
// Static event hub of the core framework. Each Send…Event raises its event only when it has
// subscribers.
#include "engine/core/Event.h"

namespace OVCore::UI {
// A forward declaration is enough, since popups are passed by pointer.
class PopUpBase;
}

namespace OVCore {

class CoreEvents {
public:
    using BasicDelegate = engine::Event<>;
    using BoolDelegate = engine::Event<bool>;
    using PopUpDelegate = engine::Event<UI::PopUpBase*>;

    static inline BasicDelegate SystemBackPressed;
    static inline PopUpDelegate PopUpShown;
    static inline PopUpDelegate PopUpClosed;
    // Nothing here links the high and low priority events: they are raised by separate calls, so
    // their order is up to the caller.
    static inline BoolDelegate highPriorityOnApplicationPause;
    static inline BoolDelegate lowPriorityOnApplicationPause;
    static inline BasicDelegate highPriorityOnApplicationQuit;
    static inline BasicDelegate lowPriorityOnApplicationQuit;
    static inline BasicDelegate newPlayRecorded;

    static void SendSystemBackPressedEvent() { Raise(SystemBackPressed); }
    static void SendPopUpShownEvent(UI::PopUpBase* popup) { Raise(PopUpShown, popup); }
    static void SendPopUpClosedEvent(UI::PopUpBase* popup) { Raise(PopUpClosed, popup); }
    static void SendHighPriorityOnApplicationPauseEvent(bool pause) { Raise(highPriorityOnApplicationPause, pause); }
    static void SendLowPriorityOnApplicationPauseEvent(bool pause) { Raise(lowPriorityOnApplicationPause, pause); }
    static void SendHighPriorityOnApplicationQuitEvent() { Raise(highPriorityOnApplicationQuit); }
    static void SendLowPriorityOnApplicationQuitEvent() { Raise(lowPriorityOnApplicationQuit); }
    static void SendNewPlayRecordedEvent() { Raise(newPlayRecorded); }

private:
    // Arguments are passed on unchecked, so a null popup reaches the handlers as null.
    template <class E, class... A>
    static void Raise(E& event, A... args) {
        if (event.HasHandlers()) event.Invoke(args...);
    }
};

}  // namespace OVCore
