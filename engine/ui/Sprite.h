#pragma once
// Plain picture data the UI hands to the renderer: an RGBA8 texture and a sprite (a rectangle of it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::ui {

// Screen or canvas rectangle; origin bottom left, y up.
struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Min edges inclusive, max edges exclusive, so neighbours never both claim a pixel.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// RGBA8 pixels, rows stored top row first (as image files and stb hand them over).
// `version` goes up whenever the pixels change so a renderer can re-upload.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    uint64_t version = 1;

    static std::shared_ptr<Texture> Solid(int width, int height, glm::u8vec4 rgba, std::string name = {});
    // Anti-aliased rounded rectangle filling the texture, white by default (tinted by the graphic's
    // colour). A good nine-slice source: use `radius` as the sprite border.
    static std::shared_ptr<Texture> RoundedRect(int width, int height, float radius, glm::u8vec4 rgba = {255, 255, 255, 255},
                                                std::string name = {});
    // Filled circle; for toggle knobs and dots.
    static std::shared_ptr<Texture> Circle(int diameter, glm::u8vec4 rgba = {255, 255, 255, 255}, std::string name = {});
};

// A rectangle of a texture. `rect` is in texture pixels with its origin at the texture's bottom
// left; `border` (left, bottom, right, top, in pixels) marks the nine-slice edges that keep their
// size when the image is stretched (drawn at one canvas unit per pixel).
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    Rect rect;
    glm::vec4 border{0.f};

    // The whole texture as a sprite, with an optional nine-slice border on every side.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<const Texture> texture, float border = 0.f);
    // Texture coordinates of a point given as fractions (0..1) of the sprite's rectangle:
    // u to the right, v up; v = 0 is the bottom row of the texture.
    glm::vec2 Uv(glm::vec2 fraction) const;
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine::ui
