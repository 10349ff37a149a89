/*
 * Builds RGBA8 textures in memory from signed distance functions and maps points of a sprite to
 * texture coordinates. Solid, RoundedRect and Circle each hand a distance function to Shaded,
 * which samples it at pixel centres and turns it into alpha. These shapes are the same upside
 * down, so the row order of the pixels does not affect them. A sprite shares ownership of its
 * texture.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Coverage of pixel (px, py) by a shape given as a signed distance (negative inside), one pixel
// of anti-aliasing.
float Coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.f, 1.f); }

std::shared_ptr<Texture> Shaded(int width, int height, glm::u8vec4 rgba, std::string name, auto distance) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = std::max(width, 1);
    t->height = std::max(height, 1);
    t->pixels.resize(static_cast<size_t>(t->width) * t->height * 4);
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            // A centre lying exactly on the edge gets coverage 0.5, which for an alpha of 255 is
            // stored as 128.
            float a = Coverage(distance(x + 0.5f, y + 0.5f));
            uint8_t* p = &t->pixels[(static_cast<size_t>(y) * t->width + x) * 4];
            // Colour stays full where alpha fades so blended edges do not darken.
            p[0] = rgba.r;
            p[1] = rgba.g;
            p[2] = rgba.b;
            p[3] = static_cast<uint8_t>(std::lround(a * rgba.a));
        }
    return t;
}

}  // namespace

std::shared_ptr<Texture> Texture::Solid(int width, int height, glm::u8vec4 rgba, std::string name) {
    // A distance of -1 gives 1.5 before clamping, so each pixel is fully covered.
    return Shaded(width, height, rgba, std::move(name), [](float, float) { return -1.f; });
}

std::shared_ptr<Texture> Texture::RoundedRect(int width, int height, float radius, glm::u8vec4 rgba, std::string name) {
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    // At most half the shorter side: a 40 by 20 texture with radius 15 uses 10, which makes the
    // ends half circles.
    radius = std::clamp(radius, 0.f, std::min(w, h) * 0.5f);
    return Shaded(width, height, rgba, std::move(name), [=](float x, float y) {
        // Distance to a rounded box centred in the texture.
        float qx = std::abs(x - w * 0.5f) - (w * 0.5f - radius);
        float qy = std::abs(y - h * 0.5f) - (h * 0.5f - radius);
        // For a 20 by 20 box with radius 5, the point (20, 10) has qx 5 and qy -5, which gives
        // distance 0 on the edge; the corner (20, 20) gives about 2.07 and stays clear.
        float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        float inside = std::min(std::max(qx, qy), 0.f);
        return outside + inside - radius;
    });
}

std::shared_ptr<Texture> Texture::Circle(int diameter, glm::u8vec4 rgba, std::string name) {
    const float r = static_cast<float>(std::max(diameter, 1)) * 0.5f;
    return Shaded(diameter, diameter, rgba, std::move(name), [=](float x, float y) { return std::hypot(x - r, y - r) - r; });
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<const Texture> texture, float border) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        s->name = texture->name;
        s->rect = Rect{0.f, 0.f, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    }
    s->texture = std::move(texture);
    s->border = glm::vec4(border);
    return s;
}

glm::vec2 Sprite::Uv(glm::vec2 fraction) const {
    // Guards the divisions below; the fractions come back unchanged.
    if (!texture || texture->width <= 0 || texture->height <= 0) return fraction;
    return {(rect.x + fraction.x * rect.width) / static_cast<float>(texture->width),
            (rect.y + fraction.y * rect.height) / static_cast<float>(texture->height)};
}

}  // namespace engine::ui
