#pragma once
// What an object steered by a drag control implements. The two interfaces have the same shape and
// stay separate types so that one object can answer the offset control and the joystick differently.
#include <glm/vec2.hpp>

namespace OVGameplay {

class IOffsetControllable {
public:
    virtual ~IOffsetControllable() = default;
    virtual void ControlChanged(glm::vec2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

class IJoyControllable {
public:
    virtual ~IJoyControllable() = default;
    virtual void ControlChanged(glm::vec2 offset) = 0;
    virtual void ControlStop() = 0;
    virtual void ControlStart() = 0;
};

}  // namespace OVGameplay
