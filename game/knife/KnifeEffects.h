#pragma once
// What the knife play shows on top of its rules: the painted blade, the torch's flame, wood chips.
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

// The torch's flame: a flickering cone in the brush colour while the painter is on, a small blue pilot
// flame otherwise.
class TorchFlame : public engine::Component {
public:
    engine::Ref<BlowTorchController> m_torch;
    engine::Ref<engine::HitBetweenPainter> m_painter;
    engine::Ref<engine::SphereBrush> m_brush;

    void OnUpdate() override {
        m_time += engine::Time::DeltaTime();
        auto* renderer = GetComponent<engine::MeshRenderer>();
        if (!renderer) return;
        const bool firing = m_painter && m_painter->Enabled();
        const float heat = m_torch ? std::clamp(m_torch->m_colourLerp, 0.f, 1.f) : 0.f;
        const float flicker = 1.f + 0.12f * std::sin(m_time * 41.f) + 0.08f * std::sin(m_time * 67.f);
        const float length = firing ? (1.f + 0.6f * heat) * flicker : 0.35f * flicker;
        GetTransform().SetLocalScale({firing ? 1.f + 0.5f * heat : 0.6f, firing ? 1.f + 0.5f * heat : 0.6f, length});
        engine::Material* m = renderer->GetMaterial();
        glm::vec4 c = firing && m_brush ? m_brush->Color() : glm::vec4(90 / 255.f, 150 / 255.f, 1.f, 1.f);
        m->m_color = glm::vec4(glm::vec3(c), 0.85f);
        m->m_emission = glm::vec4(glm::vec3(c), 1.f);
    }

private:
    float m_time = 0.f;
};

// Chips of wood that burst out, fall and shrink away.
class WoodChips : public engine::Component {
public:
    struct Chip {
        engine::Ref<engine::Transform> transform;
        glm::vec3 velocity;
        glm::vec3 spin;
    };
    std::vector<Chip> m_chips;
    float m_life = 0.f;

    void OnUpdate() override {
        const float dt = engine::Time::DeltaTime();
        m_life += dt;
        const float shrink = std::clamp(1.f - (m_life - 0.6f) / 0.6f, 0.f, 1.f);
        for (Chip& chip : m_chips) {
            engine::Transform* t = chip.transform.Get();
            if (!t) continue;
            chip.velocity.y -= 9.81f * dt;
            t->SetLocalPosition(t->LocalPosition() + chip.velocity * dt);
            t->Rotate(chip.spin * dt);
            t->SetLocalScale(glm::vec3(shrink));
        }
    }
};
