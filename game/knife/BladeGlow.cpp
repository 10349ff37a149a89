/*
 * Places a row of particles along the blade every late update and scales their alpha by the share
 * of hot texels summed over the painted surfaces.
 */
#include "game/knife/BladeGlow.h"

#include <algorithm>

#include "engine/core/Transform.h"

float BladeGlow::Heat() const {
    int64_t hot = 0;
    for (const auto& s : m_surfaces)
        if (const PaintedSurface* surface = s.Get()) hot += surface->HotTexels();
    return std::clamp(static_cast<float>(hot) / static_cast<float>(std::max<int64_t>(1, m_fullTexels)), 0.f, 1.f);
}

void BladeGlow::OnLateUpdate() {
    engine::ParticleSystem* halo = m_halo.Get();
    engine::Transform* blade = m_blade.Get();
    if (!halo || !blade) return;
    std::vector<engine::Particle>& spots = halo->MutableParticles();
    spots.resize(static_cast<size_t>(std::max(0, m_spots)));
    const float heat = Heat();
    for (size_t i = 0; i < spots.size(); ++i) {
        // Five spots get t = 0, 0.25, 0.5, 0.75 and 1; a lone spot sits in the middle, which also
        // avoids dividing by zero.
        const float t = spots.size() > 1 ? static_cast<float>(i) / static_cast<float>(spots.size() - 1) : 0.5f;
        engine::Particle& p = spots[i];
        p.position = blade->TransformPoint({0.f, 0.f, m_from + (m_to - m_from) * t});
        p.velocity = glm::vec3(0.f);
        // Age is reset each frame against a huge lifetime, so the spots do not expire.
        p.age = 0.f;
        p.lifetime = 1e9f;
        // Size tapers from 1.2 times m_size at the middle to 0.8 at both ends.
        p.size = m_size * (0.8f + 0.4f * (1.f - std::abs(t - 0.5f) * 2.f));
        p.color = glm::vec4(glm::vec3(m_color), m_color.a * heat);
    }
}
