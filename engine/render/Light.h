#pragma once
// A directional light: shines along its object's forward (+z) axis. The renderer uses the first enabled one.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec3 m_color{1.f, 0.96f, 0.9f};
    float m_intensity = 1.f;
    // Fill light from the sky gradient (or a neutral grey when there is no sky), multiplied by this.
    float m_ambientIntensity = 1.f;

    static Light* Main();  // first enabled light of the current runtime
    glm::vec3 Direction() const;  // world direction the light travels
};

}  // namespace engine
