/*
 * Maps a sprite's region to texel sizes and texture coordinates. Size, UV and Uv all take the
 * region from Rect, so an empty rect means the whole texture to each of them.
 */
#include "engine/image/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, float border) {
    auto s = std::make_shared<Sprite>();
    // The name is read before the pointer is moved from.
    if (texture) s->name = texture->m_name;
    s->texture = std::move(texture);
    s->border = glm::vec4(border);
    return s;
}

PixelRect Sprite::Rect() const {
    if (!rect.Empty() || !texture) return rect;
    return {0, 0, texture->Width(), texture->Height()};
}

glm::vec2 Sprite::Size() const {
    PixelRect r = Rect();
    return {static_cast<float>(r.width), static_cast<float>(r.height)};
}

glm::vec4 Sprite::UV() const {
    glm::vec2 a = Uv({0.f, 0.f}), b = Uv({1.f, 1.f});
    return {a.x, a.y, b.x, b.y};
}

glm::vec2 Sprite::Uv(glm::vec2 fraction) const {
    if (!texture) return fraction;
    PixelRect r = Rect();
    // With x = 64, width = 128 and a 256-texel texture, fraction 1 gives (64 + 128) / 256 = 0.75.
    return {(static_cast<float>(r.x) + fraction.x * static_cast<float>(r.width)) / static_cast<float>(texture->Width()),
            (static_cast<float>(r.y) + fraction.y * static_cast<float>(r.height)) / static_cast<float>(texture->Height())};
}

}  // namespace engine
