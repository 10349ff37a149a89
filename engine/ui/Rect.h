#pragma once
// Screen and canvas rectangles of the UI.
#include <glm/vec2.hpp>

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

}  // namespace engine::ui
