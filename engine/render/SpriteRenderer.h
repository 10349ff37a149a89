#pragma once
// Draws a sprite as a quad in the object's x/y plane, facing -z like shapes::Quad; blended, unlit.
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/image/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpriteRef m_sprite;
    glm::vec4 m_color{1.f};
    bool m_flipX = false, m_flipY = false;
    int m_sortingOrder = 0;  // higher draws later among sprites

    // Corners in local units (bottom left, bottom right, top right, top left) from the sprite's size,
    // pixels per unit and pivot; a unit square when there is no sprite.
    void LocalCorners(glm::vec3 out[4]) const;
};

}  // namespace engine
