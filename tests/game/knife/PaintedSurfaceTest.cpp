// The painted blade shades only what the paint changed: after any run of dabs, clears, undos and
// size changes it must show what shading the whole texture would (surface and glow), count the same
// hot texels, and hand the renderer no more than the changed block.
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/knife/KnifeEffects.h"

namespace {

using engine::PixelRect;

// A 4 × 1 strip whose UVs fill the texture.
std::shared_ptr<engine::Mesh> Strip() {
    auto m = std::make_shared<engine::Mesh>();
    m->m_positions = {{-2, 0, -0.5f}, {2, 0, -0.5f}, {2, 0, 0.5f}, {-2, 0, 0.5f}};
    m->m_uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->m_triangles = {0, 1, 2, 0, 2, 3};
    m->RecalculateBounds();
    return m;
}

struct Blade {
    engine::Runtime rt;
    engine::PaintableTexture* paint = nullptr;
    PaintedSurface* surface = nullptr;
    engine::MeshRenderer* renderer = nullptr;

    explicit Blade(int size) {
        rt.BeginBatch();
        engine::SceneObject* o = rt.CreateObject("Blade");
        o->AddComponent<engine::MeshFilter>()->SetSharedMesh(Strip());
        renderer = o->AddComponent<engine::MeshRenderer>(engine::Material::Create(glm::vec4(0.6f, 0.62f, 0.66f, 1.f)));
        paint = o->AddComponent<engine::PaintableTexture>();
        paint->m_width = paint->m_height = size;
        surface = o->AddComponent<PaintedSurface>();
        surface->m_baseColor = glm::vec4(0.6f, 0.62f, 0.66f, 1.f);
        rt.EndBatch();
    }

    // What the renderer would upload this frame, then forgotten as an upload would.
    PixelRect Frame() {
        rt.Step();
        PixelRect r = surface->Composite() ? surface->Composite()->TakeDirty() : PixelRect{};
        PixelRect glow = surface->Glow() ? surface->Glow()->TakeDirty() : PixelRect{};
        EXPECT_EQ(glow, r) << "the glow goes up with the surface, block for block";
        return r;
    }

    // The whole texture composited from scratch, and its hot count, compared with what is shown.
    void ExpectMatchesFullComposite(const char* step) const {
        const engine::Texture& in = paint->Texture();
        const auto& shown = surface->Composite();
        ASSERT_TRUE(shown) << step;
        ASSERT_EQ(shown->Width(), in.Width()) << step;
        const uint8_t base[3] = {static_cast<uint8_t>(0.6f * 255.f), static_cast<uint8_t>(0.62f * 255.f),
                                 static_cast<uint8_t>(0.66f * 255.f)};
        const auto& glow = surface->Glow();
        ASSERT_TRUE(glow) << step;
        int64_t hot = 0, wrong = 0;
        for (size_t i = 0; i < in.TexelCount(); ++i) {
            const uint8_t* p = &in.Data()[i * 4];
            uint8_t expectSurface[4], expectGlow[4];
            HeatShade(p, base, expectSurface, expectGlow);
            hot += p[3] >= 128;
            for (int k = 0; k < 4; ++k)
                wrong += (shown->Data()[i * 4 + k] != expectSurface[k]) + (glow->Data()[i * 4 + k] != expectGlow[k]);
        }
        EXPECT_EQ(wrong, 0) << step;
        EXPECT_EQ(surface->HotTexels(), hot) << step;
        EXPECT_EQ(renderer->GetMaterial()->m_texture, shown) << step;
        EXPECT_EQ(renderer->GetMaterial()->m_emissionMap, glow) << step;
    }
};

bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(PaintedSurface, ShowsWhatAFullCompositeWouldAfterEveryKindOfChange) {
    Blade b(64);
    PixelRect first = b.Frame();
    EXPECT_EQ(first, (PixelRect{0, 0, 64, 64}));  // the first frame builds it all
    b.ExpectMatchesFullComposite("start");

    // Dabs: hot and half-transparent, overlapping, near the edges.
    const struct {
        glm::vec3 at;
        float radius;
        glm::vec4 color;
    } dabs[] = {
        {{0, 0, 0}, 0.3f, {1, 0.5f, 0.1f, 1}},
        {{0.2f, 0, 0.1f}, 0.3f, {0.9f, 0.1f, 0.05f, 0.4f}},
        {{-1.9f, 0, 0.45f}, 0.2f, {1, 1, 0, 1}},
        {{1.95f, 0, -0.45f}, 0.5f, {0.2f, 0.3f, 1, 0.7f}},
    };
    for (const auto& d : dabs) {
        b.paint->PaintSphere(d.at, d.radius, d.color);
        const PixelRect dirty = b.paint->Texture().DirtyRect();
        const PixelRect uploaded = b.Frame();
        EXPECT_FALSE(uploaded.Empty());
        EXPECT_TRUE(Inside(uploaded, dirty)) << "only the dab's block goes up";
        EXPECT_LT(uploaded.width * uploaded.height, 64 * 64 / 2);
        b.ExpectMatchesFullComposite("dab");
    }
    EXPECT_TRUE(b.Frame().Empty()) << "a frame without paint uploads nothing";

    b.paint->SaveState();
    b.paint->PaintSphere({0, 0, 0}, 1.f, {1, 0, 0, 1});
    b.Frame();
    b.ExpectMatchesFullComposite("big dab");
    ASSERT_TRUE(b.paint->Undo());
    EXPECT_EQ(b.Frame(), (PixelRect{0, 0, 64, 64}));
    b.ExpectMatchesFullComposite("undo");
    b.paint->Clear();
    b.Frame();
    b.ExpectMatchesFullComposite("clear");
    EXPECT_EQ(b.surface->HotTexels(), 0);

    // A new size: the composite is made again at that size.
    b.paint->m_width = b.paint->m_height = 32;
    b.paint->Clear();
    b.paint->PaintSphere({0, 0, 0}, 0.4f, {1, 0.6f, 0.2f, 1});
    EXPECT_EQ(b.Frame(), (PixelRect{0, 0, 32, 32}));
    b.ExpectMatchesFullComposite("resized");
}

}  // namespace
