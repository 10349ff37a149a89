#pragma once
// What the knife play shows on top of its rules: the painted blade.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/paint/Painter.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/knife/BlowTorchController.h"

// How heated steel looks under its heat paint, texel by texel. `paint` is the heat texture's RGBA,
// `base` the bare steel's RGB. Out: the surface colour and the light it gives off.
// - Paint the counters call burnt (red at or above half, green below) is burnt steel: dark blue-grey,
//   giving no light.
// - Other paint glows by how much has been laid (its alpha): dark red where the flame only brushed
//   past, orange, then yellow-white where it was swept over again and again; the steel under it
//   darkens a little, the glow carries the colour.
inline void HeatShade(const uint8_t paint[4], const uint8_t base[3], uint8_t surface[4], uint8_t glow[4]) {
    const float a = paint[3] / 255.f;
    const bool burnt = paint[0] >= 128 && paint[1] < 128;
    static constexpr float BURNT[3] = {62.f, 70.f, 86.f};
    static constexpr float WARM[3] = {118.f, 72.f, 52.f};
    // The glow ramp over the laid alpha.
    static constexpr float RAMP[4][4] = {
        {0.f, 0.f, 0.f, 0.f}, {0.45f, 90.f, 10.f, 4.f}, {0.8f, 255.f, 104.f, 20.f}, {1.f, 255.f, 224.f, 150.f}};
    float g[3] = {0.f, 0.f, 0.f};
    if (!burnt)
        for (int k = 1; k < 4; ++k)
            if (a <= RAMP[k][0] || k == 3) {
                const float t = std::clamp((a - RAMP[k - 1][0]) / (RAMP[k][0] - RAMP[k - 1][0]), 0.f, 1.f);
                for (int c = 0; c < 3; ++c) g[c] = RAMP[k - 1][c + 1] + (RAMP[k][c + 1] - RAMP[k - 1][c + 1]) * t;
                break;
            }
    for (int c = 0; c < 3; ++c) {
        const float over = burnt ? BURNT[c] : WARM[c];
        const float w = burnt ? a : a * 0.55f;
        surface[c] = static_cast<uint8_t>(base[c] + (over - base[c]) * w + 0.5f);
        glow[c] = static_cast<uint8_t>(std::clamp(g[c], 0.f, 255.f) + 0.5f);
    }
    surface[3] = glow[3] = 255;
}

// Shows a paintable texture on the object's material as heated steel (HeatShade): the surface
// picture, and a glow picture the renderer adds as light.
class PaintedSurface : public engine::Component {
public:
    glm::vec4 m_baseColor{1.f};
    float m_glow = 0.9f;

    void OnLateUpdate() override {
        auto* paint = GetComponent<engine::PaintableTexture>();
        auto* renderer = GetComponent<engine::MeshRenderer>();
        if (!paint || !renderer) return;
        const engine::Texture& tex = paint->Texture();
        if (tex.Version() == m_seen && m_texture) return;
        m_seen = tex.Version();
        const int w = std::max(1, tex.Width()), h = std::max(1, tex.Height());
        if (!m_texture || m_texture->Width() != w || m_texture->Height() != h) {
            m_texture = std::make_shared<engine::Texture>(w, h);
            m_glowTexture = std::make_shared<engine::Texture>(w, h);
        }
        uint8_t* out = m_texture->MutableData();
        uint8_t* lit = m_glowTexture->MutableData();
        const uint8_t base[3] = {static_cast<uint8_t>(m_baseColor.r * 255.f), static_cast<uint8_t>(m_baseColor.g * 255.f),
                                 static_cast<uint8_t>(m_baseColor.b * 255.f)};
        const uint8_t* in = tex.Data().data();
        for (size_t i = 0; i < tex.TexelCount(); ++i) HeatShade(&in[i * 4], base, &out[i * 4], &lit[i * 4]);
        m_texture->MarkAllDirty();
        m_glowTexture->MarkAllDirty();
        engine::Material* m = renderer->GetMaterial();
        m->m_color = glm::vec4(1.f);
        m->m_texture = m_texture;
        m->m_emissionMap = m_glowTexture;
        m->m_emissionMapScale = m_glow;
        m->m_emission = glm::vec4(0.f);
    }

private:
    uint64_t m_seen = ~0ull;
    std::shared_ptr<engine::Texture> m_texture;
    std::shared_ptr<engine::Texture> m_glowTexture;
};
