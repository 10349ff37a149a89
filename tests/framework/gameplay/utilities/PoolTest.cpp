/*
 * Exercises a pool that hands out copies of an inactive model component. A copy is switched on
 * when taken and may move to another parent; returning it switches it off and puts it back under
 * the idle parent. A fixed pool gives null once it is empty, while a growing one makes another
 * copy. The tests tell copies apart by pointer.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/gameplay/utilities/Pool.h"

using OVGameplay::Pool;

namespace {

struct Bullet : engine::Component {
    int shots = 0;
};

struct PoolFixture : ::testing::Test {
    // Must stay above idle and field, whose initialisers already use the runtime.
    engine::Runtime rt;
    engine::LogCapture log;
    engine::SceneObject* idle = rt.CreateObject("Idle");
    engine::SceneObject* field = rt.CreateObject("Field");
    Bullet* model = nullptr;

    void SetUp() override {
        engine::SceneObject* o = rt.CreateObject("Bullet");
        o->GetTransform().SetPosition({5.f, 0.f, 0.f});
        model = o->AddComponent<Bullet>();
        o->SetActive(false);
    }
    // Reads idle at the time of the call, so a test can replace the parent and then make another
    // pool.
    Pool Make(bool grows, int size) { return Pool(grows, model, size, &idle->GetTransform()); }
};

TEST_F(PoolFixture, AFixedPoolRunsOutAndHandsBackWhatWasReturned) {
    Pool pool = Make(false, 2);
    EXPECT_EQ(idle->GetTransform().ChildCount(), 2);
    for (engine::Transform* child : idle->GetTransform().Children()) {
        EXPECT_EQ(child->Owner().Name(), "Bullet");
        EXPECT_FALSE(child->Owner().ActiveSelf());
    }
    Bullet* a = pool.GetElement<Bullet>(&field->GetTransform(), false);
    Bullet* b = pool.GetElement<Bullet>();
    // Stops here if either is null, since both are dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->Owner().ActiveSelf());
    EXPECT_EQ(a->GetTransform().Parent(), &field->GetTransform());
    EXPECT_EQ(b->GetTransform().Parent(), &idle->GetTransform());
    EXPECT_EQ(pool.GetElement<Bullet>(), nullptr);

    pool.ReturnElement(a);
    EXPECT_FALSE(a->Owner().ActiveSelf());
    EXPECT_EQ(a->GetTransform().Parent(), &idle->GetTransform());
    // With b still out, a is the only copy the pool can give.
    EXPECT_EQ(pool.GetElement<Bullet>(), a);
}

TEST_F(PoolFixture, AGrowingPoolMakesCopiesOnDemand) {
    Pool pool = Make(true, 0);
    std::set<Bullet*> made;
    for (int i = 0; i < 4; ++i) made.insert(pool.GetElement<Bullet>());
    // Four different pointers mean that no copy was given out twice while in use.
    EXPECT_EQ(made.size(), 4u);
    EXPECT_EQ(made.count(model), 0u);
    Bullet* back = *made.begin();
    pool.ReturnElement(back);
    // A returned copy is reused before the pool makes a new one.
    EXPECT_EQ(pool.GetElement<Bullet>(), back);
}

TEST_F(PoolFixture, ACopyReturnedTwiceIsHandedOutOnce) {
    Pool pool = Make(true, 1);
    Bullet* a = pool.GetElement<Bullet>();
    pool.ReturnElement(a);
    pool.ReturnElement(a);
    // The second return is refused with an error and leaves the idle count at 1. Listed twice, the
    // same bullet would go to two users.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(pool.IdleCount(), 1u);
    Bullet* first = pool.GetElement<Bullet>();
    Bullet* second = pool.GetElement<Bullet>();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST_F(PoolFixture, CopiesThatDiedWhileIdleAreNeverHandedOut) {
    Pool fixed = Make(false, 2);
    rt.DestroyImmediate(idle);  // the idle copies go with their parent
    // Both copies are dead and a fixed pool makes no replacements, so null is the answer.
    EXPECT_EQ(fixed.GetElement<Bullet>(), nullptr);

    idle = rt.CreateObject("Idle2");
    Pool grows = Make(true, 1);
    // Kills the pool's one idle copy behind its back; the pool has to skip it and make a fresh
    // one.
    rt.DestroyImmediate(&idle->GetTransform().GetChild(0)->Owner());
    Bullet* fresh = grows.GetElement<Bullet>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDestroyed());
}

TEST_F(PoolFixture, ClearDestroysOnlyIdleCopies) {
    Pool pool = Make(false, 3);
    Bullet* inUse = pool.GetElement<Bullet>(&field->GetTransform(), true);
    pool.Clear();
    // The children are counted after a frame, which leaves room for destruction that is not
    // immediate.
    rt.StepFor(0.016f);
    EXPECT_EQ(idle->GetTransform().ChildCount(), 0);
    EXPECT_FALSE(inUse->IsDestroyed());
    // A copy in use during Clear still belongs to the pool and can be returned. The two destroyed
    // ones are not replaced, so the next request after it gets null.
    pool.ReturnElement(inUse);
    EXPECT_EQ(pool.GetElement<Bullet>(), inUse);
    EXPECT_EQ(pool.GetElement<Bullet>(), nullptr);
}

}  // namespace
