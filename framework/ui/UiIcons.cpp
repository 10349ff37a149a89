// Icons drawn in code as signed distances: white shapes, tinted by the image that shows them, so
// they stay sharp at any size up to their 128-texel source and need no image files.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "framework/ui/UiKit.h"

namespace OVUserInterface::kit {

namespace {

constexpr int ICON_TEXELS = 128;
constexpr float HALF = ICON_TEXELS * 0.5f;

float Box(glm::vec2 p, glm::vec2 half, float radius = 0.f) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - radius;
}

// A ring of `radius` and `width`, kept within `halfAngle` radians either side of +x.
float Arc(glm::vec2 p, float radius, float width, float halfAngle) {
    const float ring = std::abs(glm::length(p) - radius) - width * 0.5f;
    const float s = std::sin(halfAngle), c = std::cos(halfAngle);
    const float wedge = std::max(glm::dot(p, glm::vec2(-s, c)), glm::dot(p, glm::vec2(-s, -c)));
    return std::max(ring, wedge);
}

// A convex polygon's distance, close enough for one texel of anti-aliasing.
float Convex(glm::vec2 p, std::initializer_list<glm::vec2> corners) {
    const glm::vec2* v = std::data(corners);
    const size_t n = corners.size();
    float d = -1e9f;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = v[i], b = v[(i + 1) % n];
        const glm::vec2 edge = glm::normalize(b - a);
        d = std::max(d, glm::dot(p - a, glm::vec2(-edge.y, edge.x)));  // corners run clockwise
    }
    return d;
}

engine::SpriteRef Icon(const char* name, float (*shape)(glm::vec2)) {
    auto texture = engine::Texture::FromDistance(
        ICON_TEXELS, ICON_TEXELS, [shape](float x, float y) { return shape({x - HALF, y - HALF}); }, {255, 255, 255, 255}, name);
    return engine::Sprite::Create(texture);
}

float Gear(glm::vec2 p) {
    const float r = glm::length(p);
    const float angle = std::atan2(p.y, p.x);
    // Eight flat-topped teeth: a clipped cosine round the rim.
    const float tooth = std::clamp(std::cos(8.f * angle) * 2.4f, -1.f, 1.f) * 0.5f + 0.5f;
    const float outer = r - (40.f + 15.f * tooth);
    return std::max(outer, 17.f - r);
}

float Speaker(glm::vec2 p) {
    const float body = Box(p - glm::vec2(-34.f, 0.f), {10.f, 15.f}, 3.f);
    const float cone = Convex(p, {{-26.f, -15.f}, {-26.f, 15.f}, {0.f, 38.f}, {0.f, -38.f}});
    const glm::vec2 c = p - glm::vec2(4.f, 0.f);
    const float waves = std::min(Arc(c, 22.f, 9.f, 0.85f), Arc(c, 42.f, 9.f, 0.85f));
    return std::min({body, cone, waves});
}

float Vibration(glm::vec2 p) {
    const float phone = std::abs(Box(p, {22.f, 38.f}, 9.f)) - 4.5f;
    const float button = glm::length(p - glm::vec2(0.f, -26.f)) - 4.f;
    float buzz = 1e9f;
    for (float side : {-1.f, 1.f}) {
        buzz = std::min(buzz, Segment(p, {side * 36.f, -16.f}, {side * 36.f, 16.f}, 4.f));
        buzz = std::min(buzz, Segment(p, {side * 50.f, -9.f}, {side * 50.f, 9.f}, 4.f));
    }
    return std::min({phone, button, buzz});
}

// A four-pointed sparkle with a small one beside it: how fine the picture is drawn.
float Sparkle(glm::vec2 p) {
    auto star = [](glm::vec2 q, float reach, float waist) {
        return std::min(Convex(q, {{0.f, reach}, {waist, 0.f}, {0.f, -reach}, {-waist, 0.f}}),
                        Convex(q, {{0.f, waist}, {reach, 0.f}, {0.f, -waist}, {-reach, 0.f}}));
    };
    return std::min(star(p - glm::vec2(-10.f, -8.f), 44.f, 10.f), star(p - glm::vec2(32.f, 32.f), 20.f, 5.f));
}

}  // namespace

engine::SpriteRef GearIcon() {
    static engine::SpriteRef s = Icon("icon gear", Gear);
    return s;
}

engine::SpriteRef SoundIcon() {
    static engine::SpriteRef s = Icon("icon sound", Speaker);
    return s;
}

engine::SpriteRef VibrationIcon() {
    static engine::SpriteRef s = Icon("icon vibration", Vibration);
    return s;
}

engine::SpriteRef QualityIcon() {
    static engine::SpriteRef s = Icon("icon quality", Sparkle);
    return s;
}

engine::SpriteRef SoftShadowSprite() {
    // A rounded box whose edge fades over 24 texels: nine-sliced, it shadows any panel size.
    static engine::SpriteRef s = [] {
        constexpr float feather = 24.f;
        auto texture = engine::Texture::FromDistance(
            ICON_TEXELS, ICON_TEXELS,
            [](float x, float y) { return Box({x - HALF, y - HALF}, glm::vec2(HALF - feather), 20.f) / feather - 0.5f; },
            {255, 255, 255, 255}, "soft shadow");
        return engine::Sprite::Create(texture, 60.f);
    }();
    return s;
}

}  // namespace OVUserInterface::kit
