#pragma once
// Hot air above this object's position: the renderer shimmers the picture in an upright ellipse
// `m_height` tall and `m_radius` wide on each side (world units), rising from the position, with
// `m_strength` (0..1) of its full shimmer. Disabled or at strength 0 it does nothing.
#include "engine/core/Component.h"

namespace engine {

class HeatHaze : public Component {
public:
    float m_radius = 0.12f;
    float m_height = 0.45f;
    float m_strength = 1.f;
};

}  // namespace engine
