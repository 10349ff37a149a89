#pragma once
// The brush and the painter that lays it where a segment meets a paintable mesh.
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class PaintableTexture;

// A sphere of paint: every texel whose surface point lies inside it takes the colour (alpha-over).
// A soft edge lays the outer part of the radius thinner, easing from the colour's alpha down to none
// at the rim, so strokes have no edge.
class SphereBrush : public Component {
public:
    const glm::vec4& Color() const { return m_color; }
    void SetColor(const glm::vec4& rgba) { m_color = rgba; }
    float Radius() const { return m_radius; }  // world units
    void SetRadius(float radius) { m_radius = radius; }
    float SoftEdge() const { return m_softEdge; }  // share of the radius that is soft, 0..0.9
    void SetSoftEdge(float share);

private:
    glm::vec4 m_color{1.f};
    float m_radius = 0.1f;
    float m_softEdge = 0.f;
};

// While enabled, once per frame (late, after whatever moved the points and set the brush): finds the
// nearest point where the segment from m_start to m_end meets a paintable mesh on one of m_layers,
// then paints the brush there on every paintable on those layers that the sphere reaches. Each
// enable starts a new stroke (one undo state per texture).
class HitBetweenPainter : public Component {
public:
    Ref<Transform> m_start;
    Ref<Transform> m_end;
    Ref<SphereBrush> m_brush;
    uint32_t m_layers = 0xFFFFFFFFu;  // bit i admits objects on layer i

    // One dab now; false when nothing was hit. Called by OnLateUpdate while enabled.
    bool Paint();
    const std::optional<glm::vec3>& LastHit() const { return m_lastHit; }
    size_t LastChangedTexels() const { return m_lastChanged; }

    void OnEnable() override;
    void OnLateUpdate() override { Paint(); }

private:
    uint64_t m_stroke = 0;
    std::optional<glm::vec3> m_lastHit;
    size_t m_lastChanged = 0;
};

}  // namespace engine
