#pragma once
// The background: a vertical gradient by view direction (below the horizon, horizon, zenith), drawn
// instead of the camera's clear colour. It also lights the scene from above and below (hemisphere ambient).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class SkyGradient : public Component {
public:
    glm::vec4 m_topColor{0.33f, 0.55f, 0.85f, 1.f};
    glm::vec4 m_horizonColor{0.85f, 0.9f, 0.95f, 1.f};
    glm::vec4 m_bottomColor{0.45f, 0.45f, 0.48f, 1.f};
    float m_exponent = 1.f;  // > 1 keeps the horizon colour in a narrower band

    static SkyGradient* Main();  // first enabled sky of the current runtime
    glm::vec4 ColorAt(const glm::vec3& direction) const;
};

}  // namespace engine
