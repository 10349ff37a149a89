// The torch's particle fire against its torch and painter: long and hot-coloured with the heat,
// sparks only where it meets something, smoke only once the heat burns, and heat haze rising from
// where it meets the blade only while it fires.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/knife/TorchFire.h"

namespace {

using engine::ParticleSystem;
using engine::SceneObject;

// Builds a torch with its painter, three particle systems and a heat haze as child objects, all
// wired to one TorchFire. The tests set only the inputs, the painter's enabled flag as the trigger
// and the torch's m_colourLerp as the heat, then step the runtime and read back what TorchFire
// wrote to the systems and the haze.
struct TorchFireTest : ::testing::Test {
    engine::Runtime rt;
    TorchFire* fire = nullptr;
    BlowTorchController* torch = nullptr;
    engine::HitBetweenPainter* painter = nullptr;
    ParticleSystem *flame = nullptr, *sparks = nullptr, *smoke = nullptr;
    engine::HeatHaze* haze = nullptr;

    void SetUp() override {
        rt.BeginBatch();
        SceneObject* o = rt.CreateObject("Torch");
        painter = o->AddComponent<engine::HitBetweenPainter>();
        painter->SetEnabled(false);
        torch = o->AddComponent<BlowTorchController>();
        // Every system gets a fixed life of 0.1 s, so a flame's length is its speed times 0.1; the
        // tests below repeat that factor and must change with it.
        auto system = [&](const char* name) {
            auto* ps = rt.CreateObject(name, &o->GetTransform())->AddComponent<ParticleSystem>();
            ps->m_lifetime = {0.1f, 0.1f};
            return ps;
        };
        flame = system("Flame");
        sparks = system("Sparks");
        smoke = system("Smoke");
        fire = o->AddComponent<TorchFire>();
        fire->m_torch = torch;
        fire->m_painter = painter;
        fire->m_flame = flame;
        fire->m_sparks = sparks;
        fire->m_smoke = smoke;
        haze = rt.CreateObject("Haze", &o->GetTransform())->AddComponent<engine::HeatHaze>();
        fire->m_haze = haze;
        rt.EndBatch();
        rt.Step();
    }
    // The start speed is a range from x to y; its midpoint stands for the flame as a whole.
    float MeanSpeed() const { return (flame->m_startSpeed.x + flame->m_startSpeed.y) * 0.5f; }
};

TEST_F(TorchFireTest, FlameGrowsAndWarmsWithTheHeatAndShrinksToAPilotOffTheTrigger) {
    rt.Step();
    EXPECT_TRUE(flame->IsEmitting()) << "the pilot burns";
    // Dividing by the flicker leaves the steady length of the pilot flame.
    const float pilot = MeanSpeed() * 0.1f / TorchFire::Flicker(0.f);
    EXPECT_LT(pilot, fire->m_coolLength * 0.5f);
    painter->SetEnabled(true);
    float last = 0.f;
    // Heat above 1 counts as 1: at 4 the flame must have the hot length and tint, just as at 1,
    // while 0.5 gives the halfway mix.
    for (float heat : {0.f, 0.5f, 1.f, 4.f}) {
        torch->m_colourLerp = heat;
        rt.Step();
        const float length = MeanSpeed() * 0.1f;  // speed × life
        // The flicker is not divided out here, so the length may stray by 12% of the hot length.
        EXPECT_NEAR(length, glm::mix(fire->m_coolLength, fire->m_hotLength, std::min(heat, 1.f)), 0.12f * fire->m_hotLength)
            << "heat " << heat;
        // Heats 1 and 4 ask for the same length, so a strict comparison could fail on flicker
        // alone.
        EXPECT_GE(length, last * 0.85f);
        last = length;
        EXPECT_EQ(flame->m_startColor, glm::mix(fire->m_coolTint, fire->m_hotTint, std::min(heat, 1.f)));
    }
}

TEST_F(TorchFireTest, SparksAndHazeWhereTheFlameMeetsTheBladeAndSmokeOnlyWhenItBurns) {
    // A paintable target straight ahead, where the painter meets it.
    rt.BeginBatch();
    SceneObject* blade = rt.CreateObject("Blade");
    // The blade stands at z 0.3, between the torch at the origin and the painter's end point at
    // 0.5, so the painter's line crosses it.
    blade->GetTransform().SetPosition({0.f, 0.f, 0.3f});
    blade->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::shapes::Quad({1.f, 1.f}));
    blade->AddComponent<engine::PaintableTexture>();
    SceneObject* end = rt.CreateObject("PaintTo", &torch->GetTransform());
    end->GetTransform().SetLocalPosition({0.f, 0.f, 0.5f});
    painter->m_start = &torch->GetTransform();
    painter->m_end = &end->GetTransform();
    painter->m_brush = torch->Owner().AddComponent<engine::SphereBrush>();
    rt.EndBatch();
    struct Case {
        bool firing;
        float heat;
        bool sparks, smoke;
    } cases[] = {{false, 0.f, false, false}, {true, 0.2f, true, false}, {true, 0.9f, true, true}};
    for (const Case& c : cases) {
        painter->SetEnabled(c.firing);
        torch->m_colourLerp = c.heat;
        rt.RunFrames(2);  // the painter finds its hit late in a frame; the fire uses it in the next
        EXPECT_EQ(sparks->m_rateOverTime > 0.f, c.sparks) << c.heat;
        EXPECT_EQ(smoke->m_rateOverTime > 0.f, c.smoke) << c.heat;
        EXPECT_EQ(haze->m_strength > 0.f, c.firing) << "the pilot flame heats no air to speak of";
        if (c.firing) {
            // Stops the test here if there is no hit, since the lines below dereference it.
            ASSERT_TRUE(painter->LastHit().has_value());
            EXPECT_LT(glm::distance(sparks->GetTransform().Position(), *painter->LastHit()), 0.01f);
            EXPECT_LT(glm::distance(haze->GetTransform().Position(), *painter->LastHit()), 0.01f);
        }
    }
}

}  // namespace
