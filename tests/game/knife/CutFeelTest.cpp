// How cuts are seen: halves launched apart when let go, and the hit pause that lets the eye catch it.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/knife/CutHalfMotion.h"
#include "game/flow/GameplayEvents.h"
#include "game/knife/KnifeFeel.h"

namespace {

using engine::SceneObject;

// Halves far apart in the air (no contact between them), each let go by making its body dynamic.
TEST(CutHalfMotion, ALetGoHalfIsPushedAwayFromTheCutLiftedAndSpunOnce) {
    struct Case {
        SlicedTag::Side side;
        float away;  // expected sign of the x speed
    } cases[] = {{SlicedTag::Side::POS, 1.f}, {SlicedTag::Side::NEG, -1.f}, {SlicedTag::Side::NONE, 0.f}};
    for (const Case& c : cases) {
        engine::Runtime rt;
        rt.BeginBatch();
        SceneObject* o = rt.CreateObject("Half");
        o->GetTransform().SetPosition({0.f, 50.f, 0.f});
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        auto* tag = o->AddComponent<SlicedTag>();
        tag->SideTag = c.side;
        auto* motion = o->AddComponent<CutHalfMotion>();
        motion->m_slicedTag = tag;
        motion->m_rigid = body;
        motion->m_push = 2.f;
        motion->m_lift = 1.f;
        motion->m_spin = 90.f;
        motion->m_spinAxis = {0.f, 0.f, -1.f};
        rt.EndBatch();
        rt.RunFrames(3);
        EXPECT_FALSE(motion->Launched()) << "a kinematic half waits";
        body->SetIsKinematic(false);
        rt.RunFrames(2);
        if (c.away == 0.f) {
            EXPECT_FALSE(motion->Launched()) << "an uncut object is never launched";
            EXPECT_EQ(body->Velocity(), glm::vec3(0.f));
            continue;
        }
        EXPECT_TRUE(motion->Launched());
        EXPECT_NEAR(body->Velocity().x, 2.f * c.away, 1e-3f);
        EXPECT_NEAR(body->Velocity().y, 1.f, 1e-3f);
        EXPECT_NEAR(glm::length(body->AngularVelocity()), 0.f, 1e-4f) << "no spin while the halves still touch";
        rt.RunFrames(10);
        EXPECT_NEAR(body->AngularVelocity().z, -glm::radians(90.f) * c.away, 0.05f) << "each half rolls away from the cut";
        rt.RunFrames(10);
        EXPECT_NEAR(body->Velocity().x, 2.f * c.away, 1e-3f) << "launched once";
    }
}

TEST(CutImpact, ACutSlowsNormalTimeBrieflyAndNeverUndoesAFreeze) {
    engine::Runtime rt;
    auto* impact = rt.CreateObject("Impact")->AddComponent<CutImpact>();
    impact->m_pauseScale = 0.2f;
    impact->m_pauseSeconds = 0.1f;
    rt.Step();
    KnifeFeelEvents::SendObjectCut({});
    EXPECT_EQ(engine::Time::TimeScale(), 1.f) << "no pause before the knife travels";
    GameplayEvents::SendGameStateChangedEvent(GameStates::SUNSET);
    KnifeFeelEvents::SendObjectCut({});
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.2f);
    KnifeFeelEvents::SendObjectCut({});  // a second cut during the pause does not stretch it
    rt.RunFrames(7);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f) << "back after a tenth of a real second";
    EXPECT_FALSE(impact->Pausing());

    // A pause screen freezes time during the hit pause: the freeze stays.
    KnifeFeelEvents::SendObjectCut({});
    engine::Time::SetTimeScale(0.f);
    rt.RunFrames(10);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    // Cuts while time runs at another rate change nothing.
    engine::Time::SetTimeScale(0.5f);
    KnifeFeelEvents::SendObjectCut({});
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    engine::Time::SetTimeScale(1.f);

    // The knife stopping (or finishing) ends a pause at once, and later cuts pause nothing, so the
    // endings keep their timing.
    for (bool stopped : {true, false}) {
        GameplayEvents::SendGameStateChangedEvent(GameStates::SUNSET);
        KnifeFeelEvents::SendObjectCut({});
        ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 0.2f);
        if (stopped) GameplayEvents::SendKnifeStoppedEvent();
        else GameplayEvents::SendGameStateChangedEvent(GameStates::FINISHED);
        EXPECT_EQ(engine::Time::TimeScale(), 1.f);
        EXPECT_FALSE(impact->Pausing());
        KnifeFeelEvents::SendObjectCut({});
        EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    }
}

}  // namespace
