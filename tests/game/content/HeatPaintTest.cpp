// The torch's heat paint on a blade, measured as the knife measures it: sweeps of a flame that never
// reached the burning heat must never count as burnt, however often they cross and overlap and
// whatever their soft rims leave, and they must look like steel glowing by the heat laid. Held past
// the burning heat, the flame burns, and the burn's rim shows temper colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "content/knife/KnifeContent.h"
#include "engine/core/Runtime.h"
#include "engine/paint/ChannelCounter.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/knife/KnifeEffects.h"

namespace {

using namespace content;

constexpr int SIZE = 128;
constexpr float RADIUS = 0.25f;

struct Blade {
    engine::Runtime rt;
    engine::PaintableTexture* paint = nullptr;
    engine::ChannelCounter* counter = nullptr;
    engine::ColorGradient gradient = HeatGradient();

    Blade() {
        rt.BeginBatch();
        engine::SceneObject* o = rt.CreateObject("Blade");
        auto m = std::make_shared<engine::Mesh>();  // a 4 × 1 strip whose UVs fill the texture
        m->m_positions = {{-2, 0, -0.5f}, {2, 0, -0.5f}, {2, 0, 0.5f}, {-2, 0, 0.5f}};
        m->m_uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        m->m_triangles = {0, 1, 2, 0, 2, 3};
        m->RecalculateBounds();
        o->AddComponent<engine::MeshFilter>()->SetSharedMesh(m);
        paint = o->AddComponent<engine::PaintableTexture>();
        paint->m_width = paint->m_height = SIZE;
        counter = o->AddComponent<engine::ChannelCounter>();
        counter->SetThreshold(BLADE_COUNTER_THRESHOLD);
        rt.EndBatch();
    }
    void Dab(glm::vec3 at, float heat) {
        const float radius = RADIUS * (1.f + std::clamp(heat, 0.f, 1.f));
        paint->PaintSphere(at, radius, gradient.Evaluate(heat), TORCH_SOFT_EDGE);
    }
    // Side to side along the strip at height z, a dab every `step`, as a moving torch lays them.
    void Sweep(float z, float heat, float step) {
        for (float x = -1.8f; x <= 1.8f; x += step) Dab({x, 0.f, z}, heat);
    }
    int64_t Burnt() const { return counter->RedCount() - counter->GreenCount(); }
    // Texels whose red reaches the threshold while green does not: what the knife counts as burnt.
    int64_t BurntTexels() const {
        const int th = engine::ThresholdByte(BLADE_COUNTER_THRESHOLD);
        int64_t n = 0;
        for (size_t i = 0; i < paint->Texture().TexelCount(); ++i) {
            const uint8_t* p = &paint->Texture().Data()[i * 4];
            n += p[0] >= th && p[1] < th;
        }
        return n;
    }
};

TEST(HeatPaint, FlamesBelowTheBurningHeatNeverCountAsBurnt) {
    struct Case {
        const char* name;
        float heat;
        int sweeps;
        float step;
        bool fills;  // lays enough to count as filled somewhere
    } cases[] = {
        {"one warm pass", 0.f, 1, 0.02f, true},
        {"a warm pass with dabs far apart (rims overlap thinly)", 0.f, 1, 0.3f, false},
        {"warm passes over and over", 0.f, 12, 0.07f, true},
        {"glowing, crossing at offsets", 0.45f, 6, 0.11f, true},
        {"white hot, the last safe heat", BURNING_HEAT, 6, 0.13f, true},
    };
    for (const Case& c : cases) {
        Blade b;
        for (int s = 0; s < c.sweeps; ++s) b.Sweep(-0.3f + 0.6f * static_cast<float>(s % 4) / 3.f, c.heat, c.step);
        EXPECT_EQ(b.BurntTexels(), 0) << c.name;
        EXPECT_EQ(b.Burnt(), 0) << c.name << ": nor does it take burn away";
        if (c.fills) {
            EXPECT_GT(b.counter->AlphaCount(), SIZE * SIZE / 8) << c.name << ": the pass fills the blade";
        }
    }
    // Every heat on the way up, one pass each, laid over one another.
    Blade b;
    for (float heat = 0.f; heat <= BURNING_HEAT; heat += 0.05f) b.Sweep(0.f, heat, 0.09f);
    EXPECT_EQ(b.BurntTexels(), 0);
}

TEST(HeatPaint, AFlameHeldPastTheBurningHeatBurnsWithTemperedSteelAtTheRim) {
    Blade b;
    b.Sweep(0.f, 0.45f, 0.05f);  // glowing first, then held still in the middle, a dab a frame
    for (float heat = 0.45f; heat < 1.2f; heat += HEAT_SPEED / 60.f) b.Dab({0.f, 0.f, 0.f}, heat);
    EXPECT_GT(b.BurntTexels(), 0);
    EXPECT_GT(b.Burnt(), 0) << "and the knife measures it";

    // Along the strip from the burn's middle out to the glowing paint: the burn at the centre is
    // cold blue-grey; somewhere between, blue temper shows (more blue than red, and not the burn's
    // grey); far out, the steel glows.
    const uint8_t steel[3] = {178, 188, 204};
    auto shadeAt = [&](float x, uint8_t surface[4], uint8_t glow[4]) {
        const int col = std::clamp(static_cast<int>((x + 2.f) / 4.f * SIZE), 0, SIZE - 1);
        HeatShade(&b.paint->Texture().Data()[(static_cast<size_t>(SIZE / 2) * SIZE + col) * 4], steel, surface, glow);
    };
    uint8_t surface[4], glow[4];
    shadeAt(0.f, surface, glow);
    EXPECT_EQ(glow[0] + glow[1] + glow[2], 0) << "a burn gives no light";
    EXPECT_LT(surface[0], surface[2]);
    bool blueTemper = false;
    for (float x = 0.f; x < 1.f; x += 4.f / SIZE) {  // every texel
        shadeAt(x, surface, glow);
        blueTemper |= surface[2] > surface[0] + 40;
    }
    EXPECT_TRUE(blueTemper) << "blue oxide at the rim of the burn";
    shadeAt(1.5f, surface, glow);
    EXPECT_GT(glow[0], 100) << "the glowing paint beyond the rim";
}

}  // namespace
