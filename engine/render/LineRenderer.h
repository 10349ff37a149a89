#pragma once
// A polyline drawn as a camera-facing strip whose width follows a curve along its length.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

struct CurveKey {
    float time;   // 0 at the first point .. 1 at the last, by length
    float value;
};

struct LineVertex {
    glm::vec3 position;
    glm::vec4 color;
    float u;  // along the line, 0 .. 1
    float v;  // across, 0 or 1
};

class LineRenderer : public Component {
public:
    std::vector<glm::vec3> m_positions;
    bool m_useWorldSpace = true;  // else the points are local to the object
    float m_widthMultiplier = 0.1f;
    std::vector<CurveKey> m_widthCurve{{0.f, 1.f}, {1.f, 1.f}};  // sorted by time; linear between keys
    glm::vec4 m_startColor{1.f};
    glm::vec4 m_endColor{1.f};
    std::shared_ptr<Material> m_material;  // unlit and blended; none: plain vertex colours

    float WidthAt(float t) const;
    // Two vertices per point, facing `eye`; triangles as a strip. Empty for fewer than two points.
    void BuildStrip(const glm::vec3& eye, std::vector<LineVertex>& out) const;
};

}  // namespace engine
