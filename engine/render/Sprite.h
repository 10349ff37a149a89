#pragma once
// A region of a texture drawn as a flat picture: by SpriteRenderer in the world, by UI images on a canvas.
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;  // none: a plain white picture, tinted by the colour that draws it
    PixelRect rect;                    // texels used; empty: the whole texture
    glm::vec2 pivot{0.5f, 0.5f};       // normalized, origin bottom left
    float pixelsPerUnit = 100.f;
    glm::vec4 border{0.f};             // left, bottom, right, top in texels, for sliced drawing

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(texture);
        return s;
    }
    PixelRect Rect() const {
        if (!rect.Empty() || !texture) return rect;
        return {0, 0, texture->Width(), texture->Height()};
    }
    glm::vec2 Size() const { return {static_cast<float>(Rect().width), static_cast<float>(Rect().height)}; }
    // UV rectangle (u0, v0, u1, v1) of the region.
    glm::vec4 UV() const {
        if (!texture) return {0, 0, 1, 1};
        PixelRect r = Rect();
        float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
        return {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
    }
};

}  // namespace engine
