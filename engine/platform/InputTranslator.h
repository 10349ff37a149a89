#pragma once
// Turns SDL events into the runtime's input and application state:
// - the left mouse button is pointer 0; each finger gets the lowest free pointer id from 1 up;
// - positions in drawable pixels with the origin at the bottom left (window units scaled for high DPI);
// - Escape and the Android back key become Key::Escape and Key::Back;
// - focus lost or minimised pauses the runtime, focus regained or restored resumes it; held pointers
//   are cancelled on pause so nothing stays pressed;
// - closing the window or SDL_QUIT quits the runtime.
#include <cstdint>
#include <functional>
#include <map>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"

union SDL_Event;

namespace engine {

class Runtime;

class InputTranslator {
public:
    void SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    void Handle(const SDL_Event& event, Runtime& runtime);
    // Called on every key press after the input state has it (the window toggles its overlay on F3).
    std::function<void(Key)> m_onKeyDown;
    static constexpr int MOUSE_POINTER = 0;

private:
    glm::vec2 MousePixels(int x, int y) const;
    glm::vec2 FingerPixels(float x, float y) const;
    int FingerPointer(int64_t finger, bool create);

    glm::ivec2 m_window{540, 960}, m_drawable{540, 960};
    bool m_mouseDown = false;
    std::map<int64_t, int> m_fingers;
};

}  // namespace engine
