#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/CellBroadphase.h"

namespace {

using engine::detail::CellBroadphase;

// Counts the candidate pairs the broadphase hands to its pair cache (every pair its tree walks find)
// between two objects of one group.
struct CandidateCounter : btOverlapFilterCallback {
    int group = 0;
    int sameGroup = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (a->m_collisionFilterGroup == group && b->m_collisionFilterGroup == group) ++const_cast<CandidateCounter*>(this)->sameGroup;
        return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
    }
};

struct Broadphase : ::testing::Test {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    CellBroadphase broadphase;
    int next = 0;
    std::vector<btBroadphaseProxy*> made;

    btBroadphaseProxy* Add(btVector3 centre, int group, int mask, btScalar half = 0.5f) {
        btBroadphaseProxy* p = broadphase.createProxy(centre - btVector3(half, half, half), centre + btVector3(half, half, half),
                                                      BOX_SHAPE_PROXYTYPE, &made, group, mask, &dispatcher);
        made.push_back(p);
        return p;
    }
    void Move(btBroadphaseProxy* p, btVector3 centre, btScalar half = 0.5f) {
        broadphase.setAabb(p, centre - btVector3(half, half, half), centre + btVector3(half, half, half), &dispatcher);
    }
    bool Paired(btBroadphaseProxy* a, btBroadphaseProxy* b) {
        return broadphase.getOverlappingPairCache()->findPair(a, b) != nullptr;
    }
    void Step() { broadphase.calculateOverlappingPairs(&dispatcher); }
    void TearDown() override {
        for (btBroadphaseProxy* p : made) broadphase.destroyProxy(p, &dispatcher);
    }
};

// Cells as the physics world uses them: a group of one bit, a mask of the cells it may meet.
constexpr int A = 1 << 0, B = 1 << 1, C = 1 << 2;

TEST_F(Broadphase, PairsFollowTheMasksWhicheverSideMoves) {
    struct Case {
        int groupX, maskX, groupY, maskY;
        bool pair;
        const char* why;
    } cases[] = {
        {A, B, B, A, true, "two cells that accept each other"},
        {A, A | B, A, A | B, true, "one cell whose objects meet each other"},
        {A, B, A, B, false, "one cell whose objects never meet each other"},
        {A, B, B, C, false, "one side refuses"},
        {A | C, B, B, A, true, "a group of two bits is filed apart and still met"},
    };
    for (const Case& c : cases)
        for (bool xMoves : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.why << (xMoves ? ", x moves" : ", y moves"));
            btBroadphaseProxy* x = Add({0, 0, 0}, c.groupX, c.maskX);
            btBroadphaseProxy* y = Add({10, 0, 0}, c.groupY, c.maskY);
            Step();
            EXPECT_FALSE(Paired(x, y)) << "apart";
            if (xMoves)
                Move(x, {9.5f, 0, 0});
            else
                Move(y, {0.5f, 0, 0});
            Step();
            EXPECT_EQ(Paired(x, y), c.pair);
            // Apart again: the pair ends once the boxes (with their margins) no longer overlap.
            Move(xMoves ? x : y, xMoves ? btVector3(-10, 0, 0) : btVector3(20, 0, 0));
            Step();
            EXPECT_FALSE(Paired(x, y));
            broadphase.destroyProxy(x, &dispatcher);
            broadphase.destroyProxy(y, &dispatcher);
            made.clear();
        }
}

// A dense level's cut pieces: hundreds overlapping, all in one cell that does not meet itself, and
// moving every step. Their walks must not so much as look at each other, yet each finds the floor.
TEST_F(Broadphase, ObjectsThatCannotMeetNeverLookAtEachOther) {
    CandidateCounter counter;
    counter.group = A;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&counter);
    btBroadphaseProxy* floor = broadphase.createProxy({-50, -1, -50}, {50, 0, 50}, BOX_SHAPE_PROXYTYPE, nullptr, C, A,
                                                      &dispatcher);
    std::vector<btBroadphaseProxy*> pieces;
    for (int i = 0; i < 200; ++i) pieces.push_back(Add({0.01f * static_cast<float>(i), 0.3f, 0}, A, C));
    for (int step = 1; step <= 10; ++step) {
        // Far enough each step to leave its tree box: every piece walks the trees again.
        for (size_t i = 0; i < pieces.size(); ++i)
            Move(pieces[i], {0.01f * static_cast<float>(i) + 0.2f * static_cast<float>(step), 0.3f, 0});
        Step();
    }
    EXPECT_EQ(counter.sameGroup, 0) << "no piece was offered another piece";
    for (btBroadphaseProxy* p : pieces) EXPECT_TRUE(Paired(p, floor));
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
    broadphase.destroyProxy(floor, &dispatcher);
}

struct Collect : btBroadphaseAabbCallback {
    std::vector<btBroadphaseProxy*> seen;
    bool process(const btBroadphaseProxy* p) override {
        seen.push_back(const_cast<btBroadphaseProxy*>(p));
        return true;
    }
};
struct RayCollect : btBroadphaseRayCallback {
    std::vector<btBroadphaseProxy*> seen;
    bool process(const btBroadphaseProxy* p) override {
        seen.push_back(const_cast<btBroadphaseProxy*>(p));
        return true;
    }
};

TEST_F(Broadphase, QueriesSeeEveryCell) {
    btBroadphaseProxy* a = Add({0, 0, 0}, A, 0);
    btBroadphaseProxy* b = Add({2, 0, 0}, B, 0);
    btBroadphaseProxy* mixed = Add({4, 0, 0}, A | B, 0);
    Add({0, 10, 0}, C, 0);  // out of the way of both queries
    Collect box;
    broadphase.aabbTest({-1, -1, -1}, {5, 1, 1}, box);
    EXPECT_EQ(box.seen.size(), 3u);
    RayCollect ray;
    const btVector3 from(-5, 0, 0), to(10, 0, 0);
    btVector3 direction = (to - from).normalized();
    ray.m_rayDirectionInverse = btVector3(1 / direction.x(), BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    ray.m_signs[0] = 0;
    ray.m_signs[1] = ray.m_signs[2] = 0;
    ray.m_lambda_max = (to - from).dot(direction);
    broadphase.rayTest(from, to, ray);
    for (btBroadphaseProxy* p : {a, b, mixed})
        EXPECT_NE(std::find(ray.seen.begin(), ray.seen.end(), p), ray.seen.end());
    EXPECT_EQ(ray.seen.size(), 3u);
    EXPECT_EQ(broadphase.ProxyCount(), 4);
}

}  // namespace
