#pragma once
// Colour as a function of t in 0..1 through keys sorted by time; clamped outside them, white without
// keys.
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct ColorGradient {
    struct Key {
        float time;
        glm::vec4 color;
    };
    std::vector<Key> keys;
    glm::vec4 Evaluate(float t) const;
};

}  // namespace engine
