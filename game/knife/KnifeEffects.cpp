#include "game/knife/KnifeEffects.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {
constexpr int HOT_ALPHA = 128;
}

void PaintedSurface::OnLateUpdate() {
    auto* paint = GetComponent<engine::PaintableTexture>();
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!paint || !renderer) return;
    const engine::Texture& tex = paint->Texture();
    if (tex.Version() == m_seen && m_texture) return;
    m_seen = tex.Version();
    engine::PixelRect rect = paint->TakeDirty();
    const int w = tex.Width(), h = tex.Height();
    if (!m_texture || m_texture->Width() != w || m_texture->Height() != h) {
        m_texture = std::make_shared<engine::Texture>(w, h);
        m_isHot.assign(tex.TexelCount(), 0);
        m_hot = 0;
        rect = {0, 0, w, h};
    }

    if (!rect.Empty()) {
        const uint8_t base[3] = {static_cast<uint8_t>(m_baseColor.r * 255.f), static_cast<uint8_t>(m_baseColor.g * 255.f),
                                 static_cast<uint8_t>(m_baseColor.b * 255.f)};
        const uint8_t* in = tex.Data().data();
        uint8_t* out = m_texture->MutableData();
        int64_t hotChange = 0;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
            for (size_t i = row + static_cast<size_t>(rect.x); i < row + static_cast<size_t>(rect.x + rect.width); ++i) {
                const uint8_t* p = in + i * 4;
                const int a = p[3];
                const uint8_t hot = a >= HOT_ALPHA;
                hotChange += hot - m_isHot[i];
                m_isHot[i] = hot;
                for (int k = 0; k < 3; ++k) out[i * 4 + k] = static_cast<uint8_t>((p[k] * a + base[k] * (255 - a) + 127) / 255);
                out[i * 4 + 3] = 255;
            }
        }
        m_hot += hotChange;
        m_texture->MarkDirty(rect);
    }
    engine::Material* m = renderer->GetMaterial();
    m->m_color = glm::vec4(1.f);
    m->m_texture = m_texture;
    // A quarter of the texture is one face: glow in proportion to the share of it that is hot.
    const float hot = std::min(1.f, static_cast<float>(m_hot) / static_cast<float>(std::max<size_t>(1, tex.TexelCount() / 4)));
    m->m_emission = glm::vec4(1.f, 0.42f, 0.1f, hot * m_glow);
}
