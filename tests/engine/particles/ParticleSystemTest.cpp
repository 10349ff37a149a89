/*
 * Steps a particle emitter by hand and checks what it holds after known amounts of time. Most
 * tests share a fixture whose emitter stays idle until Play starts timed emission or Emit adds
 * particles at once; Simulate then ages, moves and retires them. Curves and camera-facing quads
 * are read from the living particles. The last test lets the runtime drive whole objects instead,
 * from automatic start to self-destruction.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/particles/ParticleSystem.h"

using namespace engine;

namespace {

struct Particles : ::testing::Test {
    Runtime rt;
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        SceneObject* o = rt.CreateObject("Emitter");
        o->GetTransform().SetPosition({1.f, 2.f, 3.f});
        ps = o->AddComponent<ParticleSystem>();
        // Keeps the emitter from starting by itself, so the counts come only from what each test
        // asks for.
        ps->m_playOnStart = false;
    }
};

TEST_F(Particles, RateEmitsWholeParticlesOverTimeAndLifetimeRetiresThem) {
    ps->m_rateOverTime = 30.f;  // one every other frame at 60 fps
    ps->m_lifetime = {0.5f, 0.5f};
    ps->Play();
    for (int i = 0; i < 15; ++i) ps->Simulate(1.f / 60.f);
    // Fifteen frames are a quarter second, and 0.25 * 30 = 7.5: seven are out and half a particle
    // is still owed.
    EXPECT_EQ(ps->Particles().size(), 7u) << "the fraction owed is carried over, not lost";
    for (int i = 0; i < 45; ++i) ps->Simulate(1.f / 60.f);
    EXPECT_NEAR(static_cast<float>(ps->Particles().size()), 15.f, 1.f) << "half a second's worth alive at once";
    ps->Stop();
    // The newest particle was born in the last moments before the stop, so 0.49 s leaves it just
    // short of its 0.5 s life and the further 0.02 s takes it past.
    ps->Simulate(0.49f);
    EXPECT_FALSE(ps->Particles().empty()) << "stopping lets the living finish";
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(0.02f);
    EXPECT_TRUE(ps->Particles().empty());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(Particles, BurstDurationAndCapBoundTheCount) {
    struct Case {
        int burst;
        float rate, duration;
        int cap;
        size_t afterOneSecond;
    } cases[] = {
        {12, 0.f, 0.f, 256, 12},   // a burst alone
        {12, 0.f, 0.f, 5, 5},      // capped
        {0, 20.f, 0.25f, 256, 5},  // the duration ends emission: a quarter second of 20 a second
        {3, 20.f, 0.25f, 6, 6},
    };
    for (const Case& c : cases) {
        // The cases share one emitter, so particles left from the previous case would be counted
        // in this one.
        ps->Clear();
        ps->m_burst = c.burst;
        ps->m_rateOverTime = c.rate;
        ps->m_duration = c.duration;
        ps->m_maxParticles = c.cap;
        // Longer than the simulated second, so nothing dies and the final count equals the number
        // emitted. In the last case 3 + 20 * 0.25 = 8 is cut to the cap of 6.
        ps->m_lifetime = {5.f, 5.f};
        ps->Play();
        for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60.f);
        EXPECT_EQ(ps->Particles().size(), c.afterOneSecond) << "burst " << c.burst << " rate " << c.rate;
        // A duration of zero means emission without end, not none at all.
        EXPECT_EQ(ps->IsEmitting(), c.duration == 0.f);
    }
}

TEST_F(Particles, ParticlesLeaveInsideTheConeAndFallUnderGravityWithDrag) {
    ps->GetTransform().SetEulerAngles({-90.f, 0.f, 0.f});  // +z turned to world up
    ps->m_coneAngle = 30.f;
    ps->m_startSpeed = {2.f, 2.f};
    ps->m_lifetime = {10.f, 10.f};
    ps->Emit(200);
    const float cos30 = std::cos(glm::radians(30.f));
    for (const Particle& p : ps->Particles()) {
        EXPECT_EQ(p.position, glm::vec3(1.f, 2.f, 3.f));
        EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
        // The cone angle is measured from the axis to the side. With the axis along +y, the y part
        // of a unit velocity is the cosine of its tilt, so it may not drop below cos 30, about
        // 0.866.
        EXPECT_GE(glm::normalize(p.velocity).y, cos30 - 1e-4f);
    }
    // Without drag the height follows the kinematics; with it, the particle is slower.
    ps->Clear();
    // Clear removes the particles but keeps the settings: speed, rotation and later this gravity
    // carry over into the runs below.
    ps->m_coneAngle = 0.f;
    ps->m_gravity = {0.f, -10.f, 0.f};
    ps->Emit(1);
    for (int i = 0; i < 100; ++i) ps->Simulate(0.001f);
    // After 0.1 s the height is 2 + 0.2 - 0.05 = 2.15. The tolerance leaves room for the error of
    // integrating in 1 ms steps.
    EXPECT_NEAR(ps->Particles()[0].position.y, 2.f + 2.f * 0.1f - 0.5f * 10.f * 0.01f, 2e-3f);
    EXPECT_NEAR(ps->Particles()[0].velocity.y, 1.f, 1e-3f);
    ps->Clear();
    ps->m_drag = 2.f;
    ps->Emit(1);
    for (int i = 0; i < 100; ++i) ps->Simulate(0.001f);
    // The same run without drag ended at 1, so the bound asks for a clear loss without fixing the
    // exact drag formula.
    EXPECT_LT(ps->Particles()[0].velocity.y, 0.85f);
}

TEST_F(Particles, SizeAndColourFollowTheirCurvesOverTheLife) {
    ps->m_lifetime = {2.f, 2.f};
    ps->m_startSize = {0.5f, 0.5f};
    ps->m_startColor = {1.f, 0.5f, 1.f, 1.f};
    ps->m_sizeOverLife.keys = {{0.f, 0.f}, {1.f, 2.f}};
    ps->m_colorOverLife.keys = {{0.f, {1, 1, 1, 1}}, {1.f, {0, 1, 0, 0}}};
    ps->Emit(1);
    ps->Simulate(0.5f);  // a quarter of the life
    const Particle& p = ps->Particles()[0];
    // The curve runs from 0 to 2, so a quarter of the way it gives 0.5, which multiplies the start
    // size of 0.5 to 0.25. Colour works the same way per channel: green is 0.5 * 1, red and alpha
    // 1 * 0.75.
    EXPECT_FLOAT_EQ(ps->SizeAt(p), 0.5f * 0.5f);
    const glm::vec4 c = ps->ColorAt(p);
    EXPECT_NEAR(c.r, 0.75f, 1e-5f);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.75f, 1e-5f);
}

// The quads face the camera, are sized by the curve and come far ones first; invisible ones are left out.
TEST_F(Particles, QuadsFaceTheCameraFarOnesFirst) {
    ps->m_coneAngle = 0.f;
    ps->m_lifetime = {10.f, 10.f};
    ps->m_startSize = {0.2f, 0.2f};
    ps->m_startSpeed = {0.f, 0.f};
    ps->Emit(1);
    ps->GetTransform().SetPosition({1.f, 2.f, 8.f});
    ps->Emit(1);
    ps->GetTransform().SetPosition({1.f, 2.f, 5.f});
    // Start colour is taken at emission, so the two particles already out stay visible. They also
    // keep their world positions when the emitter moves.
    ps->m_startColor = {1, 1, 1, 0};
    ps->Emit(1);
    std::vector<ParticleVertex> v;
    std::vector<uint32_t> idx;
    ps->BuildQuads({1.f, 2.f, 0.f}, {1, 0, 0}, {0, 1, 0}, v, idx);
    ASSERT_EQ(v.size(), 8u) << "the clear particle is skipped";
    ASSERT_EQ(idx.size(), 12u);
    // The particle at z = 3 was emitted first, so this order can only come from sorting by
    // distance to the camera at z = 0.
    EXPECT_NEAR(v[0].position.z, 8.f, 1e-5f) << "the far one first";
    EXPECT_NEAR(v[4].position.z, 3.f, 1e-5f);
    // Vertices 0 and 2 are opposite corners, so they differ by the full size along both camera
    // axes.
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 0.2f, 1e-5f);
    EXPECT_NEAR(v[2].position.y - v[0].position.y, 0.2f, 1e-5f);
    // Each quad takes four vertices and six indices, so the second begins at index 6 with vertex
    // 4.
    EXPECT_EQ(idx[6], 4u);
}

// The same seed plays the same effect; an object marked to go is destroyed once the effect is over.
TEST(ParticleSystemLife, SeededRepeatsAndDestroysItselfWhenDone) {
    Runtime rt;
    auto make = [&](uint32_t seed) {
        SceneObject* o = rt.CreateObject("Chips");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->SetSeed(seed);
        ps->m_burst = 10;
        ps->m_rateOverTime = 0.f;
        // Has to be above zero: an endless emitter would never count as done, and the object would
        // stay.
        ps->m_duration = 0.01f;
        ps->m_coneAngle = 90.f;
        ps->m_lifetime = {0.2f, 0.4f};
        ps->m_destroyWhenDone = true;
        return o;
    };
    SceneObject* a = make(7);
    SceneObject* b = make(7);
    rt.Step();
    const auto& pa = a->GetComponent<ParticleSystem>()->Particles();
    const auto& pb = b->GetComponent<ParticleSystem>()->Particles();
    ASSERT_EQ(pa.size(), 10u) << "played on its first frame";
    for (size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i].velocity, pb[i].velocity);
    // The reference does not keep the object alive; it turns false once the object is destroyed.
    // pa and pb point into the components, so they must not be used after the next line.
    Ref<SceneObject> ra(a);
    rt.RunFrames(30);
    EXPECT_FALSE(ra) << "gone once every chip has landed";
}

}  // namespace
