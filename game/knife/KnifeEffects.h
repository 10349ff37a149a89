#pragma once
// What the knife play shows on top of its rules: the painted blade.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/image/Texture.h"

// How heated steel looks under its heat paint, texel by texel. `paint` is the heat texture's RGBA,
// `base` the bare steel's RGB. Out: the surface colour and the light it gives off (alpha 255).
// The paint is a code: alpha is how much has been laid, blue the flame's heat.
// - Paint whose green holds up to its red glows by temperature (laid paint and its heat together):
//   dark red where the flame only brushed past, cherry, orange, then yellow-white where it was worked
//   over or held hot; the steel under it darkens a little, the glow carries the colour.
// - Where red runs ahead of green the steel was overheated: temper colours (straw, bronze, purple,
//   blue) that end in the dull blue-grey of a burn, giving no light. The shading is continuous in the
//   paint, so a burn's edge shades as smoothly as the texture is filtered.
void HeatShade(const uint8_t paint[4], const uint8_t base[3], uint8_t surface[4], uint8_t glow[4]);

// Shows a paintable texture on the object's material as heated steel (HeatShade): the surface
// picture, and a glow picture the renderer adds as light.
//
// Each frame only the paint's dirty rectangle is shaded, counted and marked for upload (a dab
// changes a few hundred texels of the 256² blade); a full change of the paint (clear, undo, a new
// size) marks it all dirty, so the same path redoes the whole texture.
class PaintedSurface : public engine::Component {
public:
    glm::vec4 m_baseColor{1.f};
    float m_glow = 0.9f;  // scale of the glow picture's light

    void OnLateUpdate() override;

    // The surface and glow pictures on the material (null before the first frame), and the texels of
    // the paint at or above half alpha.
    const std::shared_ptr<engine::Texture>& Composite() const { return m_texture; }
    const std::shared_ptr<engine::Texture>& Glow() const { return m_glowTexture; }
    int64_t HotTexels() const { return m_hot; }

private:
    uint64_t m_seen = ~0ull;
    std::shared_ptr<engine::Texture> m_texture;
    std::shared_ptr<engine::Texture> m_glowTexture;
    std::vector<uint8_t> m_isHot;  // per texel: the paint's alpha was at or above half when last composited
    int64_t m_hot = 0;
};
