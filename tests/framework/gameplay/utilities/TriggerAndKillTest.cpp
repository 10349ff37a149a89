/*
 * Steps an engine runtime through small scenes to check a component that destroys its object after
 * a set time and two components that pass on trigger contacts, one in 3D and one in 2D. Both tests
 * build their objects first and then advance time with StepFor. The outcome is read from a
 * reference that turns false on destruction, or from the names the listeners collected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody.h"
#include "framework/gameplay/utilities/ExecuteOnTrigger.h"
#include "framework/gameplay/utilities/KillMePlease.h"

using namespace OVGameplay;

namespace {

TEST(KillMePlease, DiesAfterItsTimeFromCreationOrFromTheFirstFrame) {
    engine::Runtime rt;
    for (bool onAwake : {true, false}) {
        rt.BeginBatch();
        engine::SceneObject* o = rt.CreateObject("Spark");
        auto* kill = o->AddComponent<KillMePlease>();
        kill->m_onAwake = onAwake;
        kill->m_killTime = 0.5f;
        rt.EndBatch();
        engine::Ref<engine::SceneObject> ref(o);
        if (!onAwake) rt.StepFor(0.3f);  // its first frame starts the clock
        // Counted from creation, the age is 0.25 s here and 0.55 s after the next step, either
        // side of 0.5. In the other case 0.55 s have already passed since creation, yet the object
        // must live.
        rt.StepFor(0.25f);
        EXPECT_TRUE(ref) << onAwake;
        rt.StepFor(0.3f);
        EXPECT_FALSE(ref) << onAwake;
    }
}

TEST(ExecuteOnTrigger, ForwardsTriggerEntriesWithTheOtherCollider) {
    engine::Runtime rt;
    std::vector<std::string> hits3d, hits2d;

    engine::SceneObject* zone = rt.CreateObject("Zone");
    zone->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ExecuteOnTrigger>()->m_events.Add(&hits3d, [&](engine::Collider& c) { hits3d.push_back(c.Owner().Name()); });
    engine::SceneObject* ball = rt.CreateObject("Ball");
    ball->GetTransform().SetPosition({0.f, 0.2f, 0.f});
    ball->AddComponent<engine::SphereCollider>();
    // Without gravity the ball stays inside the zone.
    ball->AddComponent<engine::Rigidbody>()->SetUseGravity(false);

    engine::SceneObject* gate = rt.CreateObject("Gate");
    gate->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    gate->AddComponent<ExecuteOnTrigger2D>()->m_events.Add(&hits2d, [&](engine::Collider2D& c) { hits2d.push_back(c.Owner().Name()); });
    engine::SceneObject* coin = rt.CreateObject("Coin");
    coin->GetTransform().SetPosition({0.3f, 0.f, 0.f});
    coin->AddComponent<engine::CircleCollider2D>();

    // The overlap lasts over several frames, yet one name per list is expected: entering counts
    // once.
    for (int i = 0; i < 3; ++i) rt.StepFor(0.02f);
    EXPECT_EQ(hits3d, std::vector<std::string>{"Ball"});
    EXPECT_EQ(hits2d, std::vector<std::string>{"Coin"});
}

}  // namespace
