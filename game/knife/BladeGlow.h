#pragma once
// A cheap bloom for the hot blade: a row of large additive soft spots along it, as bright as the
// share of the blade that is hot, so a hot blade lights the air around it.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "game/knife/KnifeEffects.h"

class BladeGlow : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> m_halo;       // additive, placed by this component
    engine::Ref<engine::Transform> m_blade;           // the blade's frame: spots along its +z
    std::vector<engine::Ref<PaintedSurface>> m_surfaces;
    int64_t m_fullTexels = 1;  // hot texels of a thoroughly heated blade, all surfaces together
    float m_from = 0.05f, m_to = 0.58f;  // along the blade's +z
    int m_spots = 5;
    float m_size = 0.26f;
    glm::vec4 m_color{1.f, 0.48f, 0.14f, 0.32f};  // at full heat

    // 0 cold .. 1 a thoroughly heated blade.
    float Heat() const;
    void OnLateUpdate() override;
};
