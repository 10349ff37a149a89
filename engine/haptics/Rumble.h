#pragma once
// Device facts and feedback for haptics: the system memory size and a game controller's rumble.
#include <cstdint>

namespace engine {

// Megabytes of system memory as SDL2 reports them.
int SystemMemoryMB();

// The first game controller with a rumble motor, opened on construction; without one, Pulse does
// nothing and returns false. Controllers plugged in later are picked up on the next Pulse.
class ControllerRumble {
public:
    ControllerRumble();
    ~ControllerRumble();
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    bool Available();
    // strength in [0, 1]; false when no controller took the pulse.
    bool Pulse(float strength, uint32_t milliseconds);

private:
    bool OpenFirst();

    bool m_subsystem = false;
    void* m_controller = nullptr;  // SDL_GameController
};

}  // namespace engine
