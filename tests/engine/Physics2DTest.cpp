/*
 * Runs the 2D trigger world end to end: objects are built in a Runtime, moved through their
 * transforms, stepped by 0.02 s at a time, and judged by the enter hooks that fired. The fixture's
 * builders give each object one collider and a log that records the names of what it met, so a
 * test can compare both sides of a pair. A moved or toggled object has to be stepped before its
 * log or the world's counters are read. A last test uses a bare Runtime to check instance ids
 * across renaming, reparenting and cloning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2DWorld.h"

using namespace engine;

namespace {

struct TriggerLog : Component {
    std::vector<std::string> entered;  // names of the other objects
    void OnTriggerEnter2D(Collider2D& other) override { entered.push_back(other.Owner().Name()); }
};

struct Physics2DScene : ::testing::Test {
    Runtime rt;

    SceneObject* Box(const std::string& name, glm::vec2 pos, glm::vec2 size, bool trigger) {
        SceneObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition({pos, 0.f});
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        o->AddComponent<TriggerLog>();
        return o;
    }
    SceneObject* Disc(const std::string& name, glm::vec2 pos, float radius, bool trigger = false) {
        SceneObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition({pos, 0.f});
        auto* disc = o->AddComponent<CircleCollider2D>();
        disc->SetRadius(radius);
        disc->SetIsTrigger(trigger);
        o->AddComponent<TriggerLog>();
        return o;
    }
    static std::vector<std::string>& Entered(SceneObject* o) { return o->GetComponent<TriggerLog>()->entered; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.StepFor(0.02f);
    }
};

TEST_F(Physics2DScene, MovingIntoATriggerEntersOnceForBothSidesAndAgainAfterLeaving) {
    SceneObject* gate = Box("Gate", {0.f, 0.f}, {1.f, 1.f}, true);
    SceneObject* ball = Disc("Ball", {3.f, 0.f}, 0.25f);
    Steps(2);
    EXPECT_TRUE(Entered(gate).empty());

    // The gate reaches x = 0.5 and the disc now spans 0.15 to 0.65, so they overlap. Three steps,
    // not one, show that staying inside adds no further entry.
    ball->GetTransform().SetPosition({0.4f, 0.f, 0.f});
    Steps(3);
    EXPECT_EQ(Entered(gate), std::vector<std::string>{"Ball"});
    EXPECT_EQ(Entered(ball), std::vector<std::string>{"Gate"});
    EXPECT_EQ(Physics2DWorld::Get(rt).TouchingPairCount(), 1u);

    // The steps at x = 3 let the world see the pair apart; without them the return would not count
    // as a new entry.
    ball->GetTransform().SetPosition({3.f, 0.f, 0.f});
    Steps(2);
    ball->GetTransform().SetPosition({0.f, 0.f, 0.f});
    Steps(2);
    EXPECT_EQ(Entered(gate).size(), 2u);
}

TEST_F(Physics2DScene, SolidPairsReportNothingAndDepthIsIgnored) {
    SceneObject* a = Box("A", {0.f, 0.f}, {1.f, 1.f}, false);
    SceneObject* b = Disc("B", {0.2f, 0.f}, 0.5f);
    // z differs: the 2D world only sees x and y.
    SceneObject* c = Disc("C", {0.f, 0.3f}, 0.2f, true);
    c->GetTransform().SetPosition({0.f, 0.3f, 5.f});
    Steps(2);
    EXPECT_EQ(Entered(a), std::vector<std::string>{"C"});
    EXPECT_EQ(Entered(b), std::vector<std::string>{"C"});
    // C enters A and B in the same step, so only the count is checked and the order is left open.
    EXPECT_EQ(Entered(c).size(), 2u);
}

TEST_F(Physics2DScene, ShapesFollowScaleRotationAndOffset) {
    // A 1×0.2 bar rotated 90° about z stands upright: it reaches (0, 0.45) but not (0.45, 0).
    SceneObject* bar = Box("Bar", {0.f, 0.f}, {1.f, 0.2f}, true);
    bar->GetTransform().SetEulerAngles({0.f, 0.f, 90.f});
    SceneObject* above = Disc("Above", {0.f, 0.45f}, 0.02f);
    SceneObject* beside = Disc("Beside", {0.45f, 0.f}, 0.02f);
    // Scaled ×4 and offset by 1 (local): the disc sits at x = 4 with radius 2.
    SceneObject* big = Disc("Big", {0.f, 10.f}, 0.5f, true);
    big->GetComponent<CircleCollider2D>()->SetOffset({1.f, 0.f});
    big->GetTransform().SetLocalScale({4.f, 4.f, 1.f});
    // Big covers x = 2 to 6. Were its offset not scaled, it would cover -1 to 3, missing Probe and
    // touching Far.
    SceneObject* probe = Disc("Probe", {5.5f, 10.f}, 0.01f);
    SceneObject* far = Disc("Far", {-1.f, 10.f}, 0.01f);
    Steps(2);
    EXPECT_EQ(Entered(above), std::vector<std::string>{"Bar"});
    EXPECT_TRUE(Entered(beside).empty());
    EXPECT_EQ(Entered(probe), std::vector<std::string>{"Big"});
    EXPECT_TRUE(Entered(far).empty());
}

// A hook that destroys the other side, or disables its own collider, must not crash the delivery.
struct Destroyer : Component {
    void OnTriggerEnter2D(Collider2D& other) override { GetRuntime().DestroyImmediate(&other.Owner()); }
};

TEST_F(Physics2DScene, DestroyingInsideTheHookIsSafeAndForgetsThePair) {
    SceneObject* trap = Box("Trap", {0.f, 0.f}, {2.f, 2.f}, true);
    // The trap now has two components with the hook: the log must still record each victim
    // although this one destroys it during the same delivery.
    trap->AddComponent<Destroyer>();
    Disc("Victim1", {0.f, 0.f}, 0.2f);
    Disc("Victim2", {0.5f, 0.f}, 0.2f);
    Steps(2);
    EXPECT_EQ(Entered(trap).size(), 2u);
    EXPECT_EQ(rt.Find("Victim1"), nullptr);
    EXPECT_EQ(Physics2DWorld::Get(rt).ColliderCount(), 1u);
    EXPECT_EQ(Physics2DWorld::Get(rt).TouchingPairCount(), 0u);
}

TEST_F(Physics2DScene, DisabledCollidersLeaveTheWorldAndReenterOnReturn) {
    SceneObject* gate = Box("Gate", {0.f, 0.f}, {1.f, 1.f}, true);
    SceneObject* ball = Disc("Ball", {0.f, 0.f}, 0.25f);
    Steps(1);
    ASSERT_EQ(Entered(gate).size(), 1u);
    // Deactivating the object takes its collider out, leaving the gate's alone. On return the pair
    // is new, so the gate logs a second entry though nothing moved.
    ball->SetActive(false);
    Steps(1);
    EXPECT_EQ(Physics2DWorld::Get(rt).ColliderCount(), 1u);
    ball->SetActive(true);
    Steps(1);
    EXPECT_EQ(Entered(gate).size(), 2u);
}

TEST(SceneObjectIds, InstanceIdsAreUniqueStableAndNewForClones) {
    Runtime rt;
    SceneObject* a = rt.CreateObject("A");
    SceneObject* b = rt.CreateObject("B");
    const int idA = a->InstanceId();
    EXPECT_NE(idA, b->InstanceId());
    a->SetName("Renamed");
    a->GetTransform().SetParent(&b->GetTransform());
    EXPECT_EQ(a->InstanceId(), idA);
    SceneObject* copy = rt.Clone(*b);
    EXPECT_NE(copy->InstanceId(), b->InstanceId());
    // A became a child of B above, so the clone carries a copy of it, which needs an id of its
    // own.
    EXPECT_NE(copy->GetTransform().GetChild(0)->Owner().InstanceId(), idA);
}

}  // namespace
