#pragma once
// What the knife play shows on top of its rules: the painted blade.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/image/Texture.h"

// Shows a paintable texture on the object's material: steel where there is no paint, the paint over
// it by its alpha, and a glow that grows with how much of the blade is hot.
//
// Each frame only the paint's dirty rectangle is composited, counted and marked for upload (a dab
// changes a few hundred texels of the 256² blade); a full change of the paint (clear, undo, a new
// size) marks it all dirty, so the same path redoes the whole texture.
class PaintedSurface : public engine::Component {
public:
    glm::vec4 m_baseColor{1.f};
    float m_glow = 0.6f;

    void OnLateUpdate() override;

    // The composited texture on the material (null before the first frame), and the texels of the
    // paint at or above half alpha.
    const std::shared_ptr<engine::Texture>& Composite() const { return m_texture; }
    int64_t HotTexels() const { return m_hot; }

private:
    uint64_t m_seen = ~0ull;
    std::shared_ptr<engine::Texture> m_texture;
    std::vector<uint8_t> m_isHot;  // per texel: the paint's alpha was at or above half when last composited
    int64_t m_hot = 0;
};
