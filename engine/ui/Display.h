#pragma once
// What the platform tells the UI about the display: the safe area clear of notches and system bars.
// The window backend sets it; headless runs and desktops report the full screen.
#include "engine/ui/Rect.h"

namespace engine {
class Runtime;
}

namespace engine::ui {

class Display {
public:
    // Safe area in screen pixels (origin bottom left); the full screen unless the platform set one.
    static Rect SafeArea(Runtime& runtime);
    static void SetSafeArea(Runtime& runtime, Rect area);
    static void ClearSafeArea(Runtime& runtime);
};

}  // namespace engine::ui
