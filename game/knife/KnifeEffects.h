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

// Shows a paintable texture on the object's material: steel where there is no paint, the paint over
// it by its alpha, and a glow that grows with how much of the blade is hot.
class PaintedSurface : public engine::Component {
public:
    glm::vec4 m_baseColor{1.f};
    float m_glow = 0.6f;

    void OnLateUpdate() override {
        auto* paint = GetComponent<engine::PaintableTexture>();
        auto* renderer = GetComponent<engine::MeshRenderer>();
        if (!paint || !renderer) return;
        const engine::Texture& tex = paint->Texture();
        if (tex.Version() == m_seen && m_texture) return;
        m_seen = tex.Version();
        if (!m_texture || m_texture->Width() != tex.Width() || m_texture->Height() != tex.Height())
            m_texture = std::make_shared<engine::Texture>(tex.Width(), tex.Height());
        uint8_t* out = m_texture->MutableData();
        const uint8_t base[3] = {static_cast<uint8_t>(m_baseColor.r * 255.f), static_cast<uint8_t>(m_baseColor.g * 255.f),
                                 static_cast<uint8_t>(m_baseColor.b * 255.f)};
        size_t painted = 0;
        for (size_t i = 0; i < tex.TexelCount(); ++i) {
            const uint8_t* p = &tex.Data()[i * 4];
            const int a = p[3];
            painted += a >= 128;
            for (int k = 0; k < 3; ++k) out[i * 4 + k] = static_cast<uint8_t>((p[k] * a + base[k] * (255 - a) + 127) / 255);
            out[i * 4 + 3] = 255;
        }
        m_texture->MarkAllDirty();
        engine::Material* m = renderer->GetMaterial();
        m->m_color = glm::vec4(1.f);
        m->m_texture = m_texture;
        // A quarter of the texture is one face: glow in proportion to the share of it that is hot.
        const float hot = std::min(1.f, static_cast<float>(painted) / std::max<size_t>(1, tex.TexelCount() / 4));
        m->m_emission = glm::vec4(1.f, 0.42f, 0.1f, hot * m_glow);
    }

private:
    uint64_t m_seen = ~0ull;
    std::shared_ptr<engine::Texture> m_texture;
};
