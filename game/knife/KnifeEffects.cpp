#include "game/knife/KnifeEffects.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {
constexpr int HOT_ALPHA = 128;
}

namespace {
struct Key {
    float at, r, g, b;
};

template <size_t N>
void Ramp(const Key (&keys)[N], float t, float out[3]) {
    size_t k = 1;
    while (k + 1 < N && t > keys[k].at) ++k;
    const Key &lo = keys[k - 1], &hi = keys[k];
    const float u = std::clamp((t - lo.at) / (hi.at - lo.at), 0.f, 1.f);
    out[0] = lo.r + (hi.r - lo.r) * u;
    out[1] = lo.g + (hi.g - lo.g) * u;
    out[2] = lo.b + (hi.b - lo.b) * u;
}

// Light given off by steel at a temperature 0..1: dark red, cherry, orange, yellow-white.
constexpr Key GLOW[] = {{0.f, 0.f, 0.f, 0.f},      {0.2f, 70.f, 8.f, 4.f},     {0.45f, 170.f, 24.f, 14.f},
                        {0.7f, 255.f, 92.f, 16.f}, {0.88f, 255.f, 172.f, 56.f}, {1.f, 255.f, 236.f, 190.f}};
// Oxide colours of overheated steel, from just past hot to burnt: straw, bronze, purple, blue, the
// dull blue-grey of a burn.
constexpr Key TEMPER[] = {{0.f, 214.f, 184.f, 110.f}, {0.25f, 190.f, 122.f, 62.f}, {0.5f, 140.f, 82.f, 150.f},
                          {0.75f, 78.f, 110.f, 200.f}, {1.f, 66.f, 74.f, 92.f}};
constexpr float SOOT[3] = {54.f, 40.f, 36.f};  // hot steel's own darkened surface under the glow
constexpr float COLD_CODE = 40.f / 255.f, HOT_CODE = 250.f / 255.f;  // blue over alpha from warm to white hot
}  // namespace

void HeatShade(const uint8_t paint[4], const uint8_t base[3], uint8_t surface[4], uint8_t glow[4]) {
    const float a = paint[3] / 255.f;
    const float r = paint[0], g = paint[1], b = paint[2];
    // Against the green a laid coverage would have, so nearly bare texels shade like their
    // neighbours rather than by the ratio of two tiny numbers.
    const float scale = std::max({r, paint[3] * 0.5f, 1.f});
    // How far past hot: 0 while green holds up to red, 1 where little green is left (burnt).
    const float over = std::clamp((r - g) / (scale * 0.8f), 0.f, 1.f);
    // The flame's heat the paint was laid at, 0 (warm) to 1 (white hot).
    const float code = std::clamp((b / std::max(paint[3] * 1.f, 1.f) - COLD_CODE) / (HOT_CODE - COLD_CODE), 0.f, 1.f);
    // Temperature builds with the paint laid and the heat it was laid at; one quick pass is dark
    // red, a spot worked over and over or held hot turns orange to yellow-white. Oxide gives none.
    const float temperature = std::clamp(a * a * 0.5f + a * code * 0.5f, 0.f, 1.f) * (1.f - over);
    float light[3], oxide[3];
    Ramp(GLOW, temperature, light);
    Ramp(TEMPER, over, oxide);
    const float hot = a * 0.8f * (1.f - over);
    const float tempered = a * std::min(1.f, over * 6.f);
    for (int c = 0; c < 3; ++c) {
        const float under = base[c] + (SOOT[c] - base[c]) * hot;
        surface[c] = static_cast<uint8_t>(under + (oxide[c] - under) * tempered + 0.5f);
        glow[c] = static_cast<uint8_t>(std::clamp(light[c], 0.f, 255.f) + 0.5f);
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
