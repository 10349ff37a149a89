/*
 * Turns heat paint into two pictures, steel colour and emitted light, and hangs both on the
 * object's material. The late update compares the paint's version with the last one seen, shades
 * the changed rectangle texel by texel through HeatShade, and keeps a running count of hot texels
 * along the way. That count stays right only because the per-texel flags and the total change
 * together.
 */
#include "game/knife/KnifeEffects.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {
constexpr int HOT_ALPHA = 128;
}

// The glow is interpolated between neighbouring ramp keys. Unburnt paint with alpha 0.625 lies
// halfway between 0.45 and 0.8, so its red is 90 + 165 * 0.5 = 172.5, stored as 173.
void HeatShade(const uint8_t paint[4], const uint8_t base[3], uint8_t surface[4], uint8_t glow[4]) {
    const float a = paint[3] / 255.f;
    const bool burnt = paint[0] >= 128 && paint[1] < 128;
    static constexpr float BURNT[3] = {62.f, 70.f, 86.f};
    static constexpr float WARM[3] = {118.f, 72.f, 52.f};
    // The glow over the laid alpha: (alpha, r, g, b) keys.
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
        // Unburnt paint tints the steel by at most 55 percent, so some base colour remains; burnt
        // paint at full alpha replaces it entirely.
        const float w = burnt ? a : a * 0.55f;
        surface[c] = static_cast<uint8_t>(base[c] + (over - base[c]) * w + 0.5f);
        glow[c] = static_cast<uint8_t>(std::clamp(g[c], 0.f, 255.f) + 0.5f);
    }
    surface[3] = glow[3] = 255;
}

void PaintedSurface::OnLateUpdate() {
    auto* paint = GetComponent<engine::PaintableTexture>();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!paint || !renderer) return;
    const engine::Texture& tex = paint->Texture();
    // An unchanged version skips the material too, so a new m_glow shows only after the next paint
    // change. The texture test lets the first pass through.
    if (tex.Version() == m_seen && m_texture) return;
    m_seen = tex.Version();
    engine::PixelRect rect = paint->TakeDirty();
    const int w = tex.Width(), h = tex.Height();
    if (!m_texture || m_texture->Width() != w || m_texture->Height() != h) {
        m_texture = std::make_shared<engine::Texture>(w, h);
        m_glowTexture = std::make_shared<engine::Texture>(w, h);
        // Flags and total restart from zero together, and the full rectangle below then counts
        // each texel afresh.
        m_isHot.assign(tex.TexelCount(), 0);
        m_hot = 0;
        rect = {0, 0, w, h};
    }

    if (!rect.Empty()) {
        const uint8_t base[3] = {static_cast<uint8_t>(m_baseColor.r * 255.f), static_cast<uint8_t>(m_baseColor.g * 255.f),
                                 static_cast<uint8_t>(m_baseColor.b * 255.f)};
        const uint8_t* in = tex.Data().data();
        uint8_t* out = m_texture->MutableData();
        uint8_t* lit = m_glowTexture->MutableData();
        int64_t hotChange = 0;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
            for (size_t i = row + static_cast<size_t>(rect.x); i < row + static_cast<size_t>(rect.x + rect.width); ++i) {
                const uint8_t* p = in + i * 4;
                const int a = p[3];
                const uint8_t hot = a >= HOT_ALPHA;
                // Adds 1, 0 or -1: alpha going from 100 to 140 crosses 128 and adds 1, while 140
                // to 200 adds nothing.
                hotChange += hot - m_isHot[i];
                m_isHot[i] = hot;
                HeatShade(p, base, out + i * 4, lit + i * 4);
            }
        }
        m_hot += hotChange;
        m_texture->MarkDirty(rect);
        m_glowTexture->MarkDirty(rect);
    }
    engine::Material* m = renderer->GetMaterial();
    // The base colour is already baked into the texture, so the material colour is white to avoid
    // tinting twice.
    m->m_color = glm::vec4(1.f);
    m->m_texture = m_texture;
    m->m_emissionMap = m_glowTexture;
    m->m_emissionMapScale = m_glow;
}
