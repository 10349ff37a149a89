#pragma once
// A region of a texture drawn as a flat picture: by SpriteRenderer in the world, by UI images on a canvas.
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/image/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;  // none: a plain white picture, tinted by what draws it
    PixelRect rect;                          // texels used, origin bottom left; empty: the whole texture
    glm::vec2 pivot{0.5f, 0.5f};             // normalized, origin bottom left
    float pixelsPerUnit = 100.f;
    // Left, bottom, right, top in texels: the nine-slice edges that keep their size when the picture
    // is stretched (a UI image draws one canvas unit per texel).
    glm::vec4 border{0.f};

    // The whole texture, named after it, with an optional nine-slice border on every side.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, float border = 0.f);

    PixelRect Rect() const;
    glm::vec2 Size() const;
    // UV rectangle (u0, v0, u1, v1) of the region.
    glm::vec4 UV() const;
    // Texture coordinates of a point given as fractions (0..1) of the region: u to the right, v up.
    glm::vec2 Uv(glm::vec2 fraction) const;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
