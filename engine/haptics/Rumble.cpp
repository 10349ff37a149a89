/*
 * Reads the machine's memory size from the kernel and drives the rumble of one game controller
 * through SDL. Pulse goes through Available, which closes a controller that has been unplugged and
 * has OpenFirst look for another, so hot-plugging needs no event handling here. m_controller holds
 * the open handle, or null while there is none; m_subsystem records whether SDL's controller
 * subsystem started, and without it nothing is opened.
 */
#include "engine/haptics/Rumble.h"

#include <algorithm>

#include <SDL.h>
#include <unistd.h>

namespace engine {

// Asked at every start (haptics need a device of some size): from the kernel, so that it does not
// load SDL, which only a game controller needs.
int SystemMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before the product, which would overflow a 32-bit long: 4194304 pages of 4096 bytes
    // give 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

ControllerRumble::ControllerRumble() {
    m_subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (m_subsystem) OpenFirst();
}

ControllerRumble::~ControllerRumble() {
    // The handle is closed while its subsystem still runs.
    if (m_controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(m_controller));
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ControllerRumble::OpenFirst() {
    if (!m_subsystem) return false;
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        if (SDL_GameControllerHasRumble(c)) {
            m_controller = c;
            return true;
        }
        SDL_GameControllerClose(c);
    }
    return false;
}

bool ControllerRumble::Available() {
    if (m_controller && !SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(m_controller))) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(m_controller));
        m_controller = nullptr;
    }
    return m_controller || OpenFirst();
}

bool ControllerRumble::Pulse(float strength, uint32_t milliseconds) {
    if (!Available()) return false;
    // Truncated, not rounded: 0.5 gives 32767 of 65535. Both motors get this same level.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 0xFFFF);
    return SDL_GameControllerRumble(static_cast<SDL_GameController*>(m_controller), level, level, milliseconds) == 0;
}

}  // namespace engine
