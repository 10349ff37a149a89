// The hot blade's halo: spots along the blade, as bright as the share of it that is hot.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/knife/BladeGlow.h"

namespace {

// Builds a 16 by 16 painted blade and a glow of four spots, checks the cold halo's placement, then
// paints growing hot areas and compares the heat with the particles' alpha.
TEST(BladeGlow, HaloFollowsTheBladeAndBrightensWithTheHotShare) {
    engine::Runtime rt;
    rt.BeginBatch();
    engine::SceneObject* blade = rt.CreateObject("Blade");
    blade->GetTransform().SetPosition({1.f, 2.f, 3.f});
    // With the blade at x = 1, the range 0 to 0.6 along its +z becomes world x 1 to 1.6, which
    // tells the blade's own axis from the world's.
    blade->GetTransform().SetEulerAngles({0.f, 90.f, 0.f});  // its +z along world +x
    blade->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::shapes::Quad({1.f, 1.f}));
    blade->AddComponent<engine::MeshRenderer>(engine::Material::Create(glm::vec4(1.f)));
    auto* paint = blade->AddComponent<engine::PaintableTexture>();
    paint->m_width = paint->m_height = 16;
    auto* surface = blade->AddComponent<PaintedSurface>();
    auto* halo = rt.CreateObject("Halo")->AddComponent<engine::ParticleSystem>();
    halo->m_playOnStart = false;
    auto* glow = rt.CreateObject("Glow")->AddComponent<BladeGlow>();
    glow->m_halo = halo;
    glow->m_blade = &blade->GetTransform();
    glow->m_surfaces = {surface};
    glow->m_fullTexels = 128;  // half the texture
    glow->m_from = 0.f;
    glow->m_to = 0.6f;
    glow->m_spots = 4;
    rt.EndBatch();
    rt.Step();
    // Stops here on a wrong count, since the checks below index particles 0 and 3.
    ASSERT_EQ(halo->Particles().size(), 4u);
    EXPECT_NEAR(halo->Particles()[0].position.x, 1.f, 1e-4f);
    EXPECT_NEAR(halo->Particles()[3].position.x, 1.6f, 1e-4f) << "along the blade's +z";
    EXPECT_EQ(halo->Particles()[0].color.a, 0.f) << "a cold blade has no halo";

    struct Case {
        int hotTexels;
        float heat;
    } cases[] = {{64, 0.5f}, {128, 1.f}, {256, 1.f}};
    // Heat is hot texels over m_fullTexels, capped at one: 64 / 128 gives 0.5, 128 / 128 gives 1,
    // and 256 / 128 would give 2 but stays at 1.
    for (const Case& c : cases) {
        engine::Texture& tex = paint->MutableTexture();
        tex.Fill({0, 0, 0, 0});
        // Fills row by row, so 64 texels are the first four rows; the clear above keeps the
        // previous case out of the count.
        for (int i = 0; i < c.hotTexels; ++i) tex.SetPixel(i % 16, i / 16, {255, 200, 90, 255});
        paint->NotifyFullChange();
        rt.Step();
        rt.Step();  // the surface counts late in a frame; the halo reads it then
        EXPECT_FLOAT_EQ(glow->Heat(), c.heat) << c.hotTexels;
        for (const engine::Particle& p : halo->Particles())
            EXPECT_NEAR(p.color.a, glow->m_color.a * c.heat, 1e-5f) << c.hotTexels;
    }
}

}  // namespace
