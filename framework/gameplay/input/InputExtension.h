#pragma once
#include <glm/vec2.hpp>

namespace OVGameplay {

class InputExtension {
public:
    // The pointer position divided by the screen width on both axes, so one unit is the same
    // distance horizontally and vertically. (0, 0) without a runtime.
    static glm::vec2 unescaledMousePosition();
};

}  // namespace OVGameplay
