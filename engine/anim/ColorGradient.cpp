/*
 * Finds the first key at or after t and blends towards it from the key before.
 */
#include "engine/anim/ColorGradient.h"

#include <algorithm>

#include <glm/common.hpp>

namespace engine {

glm::vec4 ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return glm::vec4(1.f);
    t = std::clamp(t, 0.f, 1.f);
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            // Keys at 0.2 and 0.6 with t = 0.3 give a weight of 0.25.
            return span > 0.f ? glm::mix(a.color, b.color, (t - a.time) / span) : b.color;
        }
    return keys.back().color;
}

}  // namespace engine
