/*
 * Builds small scenes, lets them run and compares where things come to rest and which enter events
 * they logged. PhysicsScene gives each test its own Runtime; Box makes a static object until a
 * test adds a Rigidbody, and Ball makes a dynamic one. ContactLog gathers the events that the
 * tests compare by name. Sixty frames are one second. Resting heights are worked out as the top of
 * the support plus half the height of what lies on it. New objects and most changes show their
 * effect only after frames have run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

using namespace engine;

namespace {

// Records enter events in the order they arrive. Names are stored as copies, and `collisions` and
// `details` grow together, so the same index in both refers to one landing.
struct ContactLog : Component {
    std::vector<std::string> triggers;    // names of the other objects
    std::vector<std::string> collisions;
    std::vector<Collision> details;
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.Owner().Name()); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c.GameObject().Name());
        details.push_back(c);
    }
};

struct PhysicsScene : ::testing::Test {
    Runtime rt;

    // Without a Rigidbody the box is static. The tests that need a moving or kinematic box add the
    // body afterwards, and its log is there from the start.
    SceneObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
        SceneObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition(pos);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        o->AddComponent<ContactLog>();
        return o;
    }
    // The body has default settings, so the ball is dynamic and falls unless a test turns gravity
    // off.
    SceneObject* Ball(const std::string& name, glm::vec3 pos, float radius = 0.5f) {
        SceneObject* o = rt.CreateObject(name);
        o->GetTransform().SetPosition(pos);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        o->AddComponent<Rigidbody>();
        o->AddComponent<ContactLog>();
        return o;
    }
    // Dereferences the component without a check, so it may be used only on objects that were
    // given a ContactLog.
    static ContactLog& LogOf(SceneObject* o) { return *o->GetComponent<ContactLog>(); }
};

TEST_F(PhysicsScene, DynamicBodyFallsAndReportsTheLandingOnceToBothSides) {
    // Centred at -0.5 with height 1, the floor has its top at y = 0. A ball of radius 0.5
    // therefore rests at 0.5.
    SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = Ball("Ball", {0, 2, 0});
    rt.RunFrames(180);  // 3 s: lands after ~0.6 s and rests

    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);
    // The ball lies on the floor for more than two seconds after landing, yet the list must hold a
    // single entry: the event belongs to the start of the contact, not to each step of it.
    ASSERT_EQ(LogOf(ball).collisions, std::vector<std::string>{"Floor"});
    EXPECT_EQ(LogOf(floor).collisions, std::vector<std::string>{"Ball"});
    EXPECT_TRUE(LogOf(ball).triggers.empty());
    const Collision& hit = LogOf(ball).details[0];
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f);  // from the floor towards the ball
    EXPECT_EQ(hit.rigidbody, nullptr);          // the floor is static
    // Each side is told about the other one's body, so the floor sees the ball's Rigidbody while
    // the ball gets null.
    EXPECT_EQ(LogOf(floor).details[0].rigidbody, ball->GetComponent<Rigidbody>());
}

TEST_F(PhysicsScene, TriggerFlagDecidesBetweenPassingThroughAndLanding) {
    struct Case {
        bool trigger;
        bool landsOnTop;
    };
    for (Case c : {Case{true, false}, Case{false, true}}) {
        // A fresh Runtime for each case keeps the first pad and ball out of the second run.
        Runtime local;
        SceneObject* pad = local.CreateObject("Pad");
        pad->GetTransform().SetPosition({0, 0, 0});
        auto* box = pad->AddComponent<BoxCollider>();
        box->SetSize({4, 0.5f, 4});
        box->SetIsTrigger(c.trigger);
        auto* padLog = pad->AddComponent<ContactLog>();
        SceneObject* ball = local.CreateObject("Ball");
        ball->GetTransform().SetPosition({0, 1.5f, 0});
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        ball->AddComponent<Rigidbody>();
        local.RunFrames(90);

        float y = ball->GetTransform().Position().y;
        SCOPED_TRACE(c.trigger ? "trigger" : "solid");
        if (c.landsOnTop) {
            // Half the pad's height, 0.25, plus the ball's radius, 0.25.
            EXPECT_NEAR(y, 0.5f, 0.05f);
            EXPECT_EQ(padLog->collisions.size(), 1u);
            EXPECT_TRUE(padLog->triggers.empty());
        } else {
            // A second and a half of free fall covers about 11 units, so a ball that is not held
            // is far below the pad by now.
            EXPECT_LT(y, -1.f);
            EXPECT_EQ(padLog->triggers, std::vector<std::string>{"Ball"});
            EXPECT_TRUE(padLog->collisions.empty());
        }
    }
}

TEST_F(PhysicsScene, SwitchingASolidToTriggerAtRunTimeLetsTheRestingBodyFall) {
    SceneObject* pad = Box("Pad", {0, 0, 0}, {4, 0.5f, 4});
    SceneObject* ball = Ball("Ball", {0, 1, 0}, 0.25f);
    rt.RunFrames(60);
    ASSERT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);

    // The ball has been lying still on the pad. The switch must set it falling again, not just
    // change what a later contact would do.
    pad->GetComponent<BoxCollider>()->SetIsTrigger(true);
    rt.RunFrames(60);
    EXPECT_LT(ball->GetTransform().Position().y, -1.f);
    // Still the same pair touching since the landing: no second enter of either kind.
    EXPECT_EQ(LogOf(pad).collisions.size(), 1u);
    EXPECT_TRUE(LogOf(pad).triggers.empty());
}

TEST_F(PhysicsScene, KinematicBodyFollowsItsTransformAndItsChildTriggerReportsToTheBody) {
    SceneObject* knife = rt.CreateObject("Knife");
    auto* body = knife->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* knifeLog = knife->AddComponent<ContactLog>();
    // The collider sits on a child while the Rigidbody is on the parent, so one touch concerns two
    // objects: the blade that owns the shape and the knife that owns the body.
    SceneObject* blade = rt.CreateObject("Blade", &knife->GetTransform());
    blade->GetTransform().SetLocalPosition({0, 0.5f, 0});
    auto* bladeBox = blade->AddComponent<BoxCollider>();
    bladeBox->SetSize({0.1f, 1, 0.5f});
    bladeBox->SetIsTrigger(true);
    auto* bladeLog = blade->AddComponent<ContactLog>();

    SceneObject* paper = Box("Paper", {0, 0.5f, 3}, {2, 2, 0.05f}, true);
    SceneObject* end = Box("EndOfLevel", {0, 0.5f, 6}, {2, 2, 0.5f}, true);

    // Each step moves the knife 0.067 units, less than the blade's depth of 0.5, so it cannot jump
    // over the 0.05 thin paper between two steps. In all it covers 120 * 4 / 60 = 8 units and
    // passes both triggers.
    for (int i = 0; i < 120; ++i) {  // 2 s at 4 units per second
        knife->GetTransform().Translate({0, 0, 4.f / 60.f});
        rt.Step();
    }
    EXPECT_NEAR(knife->GetTransform().Position().z, 8.f, 1e-3f);
    EXPECT_NEAR(knife->GetTransform().Position().y, 0.f, 1e-6f);  // no gravity on kinematic bodies
    std::vector<std::string> expected{"Paper", "EndOfLevel"};
    // Both logs must hold both names in the order of travel, paper at z = 3 before the end at z =
    // 6, each once.
    EXPECT_EQ(bladeLog->triggers, expected);
    EXPECT_EQ(knifeLog->triggers, expected);
    // The other side hears of the object that owns the collider, the blade, and not of the knife
    // that carries the body.
    EXPECT_EQ(LogOf(paper).triggers, std::vector<std::string>{"Blade"});
    EXPECT_EQ(LogOf(end).triggers, std::vector<std::string>{"Blade"});
}

// The boxes overlap by 0.8 units, but neither has a Rigidbody. Overlap alone makes no pair; at
// least one side needs a body.
TEST_F(PhysicsScene, StaticCollidersWithoutBodiesNeverMeet) {
    SceneObject* a = Box("A", {0, 0, 0}, {1, 1, 1}, true);
    SceneObject* b = Box("B", {0.2f, 0, 0}, {1, 1, 1});
    rt.RunFrames(10);
    EXPECT_TRUE(LogOf(a).triggers.empty());
    EXPECT_TRUE(LogOf(b).triggers.empty());
}

TEST_F(PhysicsScene, LeavingAndEnteringAgainIsANewPair) {
    SceneObject* zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    SceneObject* mover = rt.CreateObject("Mover");
    auto* rb = mover->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    mover->AddComponent<SphereCollider>()->SetRadius(0.2f);
    // The stops mean enter, leave, enter, stay. The second 0 in a row adds nothing, so two events
    // are expected. At x = 3 the sphere of radius 0.2 is well clear of the zone, which ends at
    // 0.5.
    for (float x : {0.f, 3.f, 0.f, 0.f}) {
        mover->GetTransform().SetPosition({x, 0, 0});
        rt.RunFrames(5);
    }
    EXPECT_EQ(LogOf(zone).triggers.size(), 2u);

    // A disabled collider leaves the world; enabled again it is a new pair.
    zone->GetComponent<BoxCollider>()->SetEnabled(false);
    // Frames must run between switching off and on, so that the world steps without the collider
    // and the old pair ends.
    rt.RunFrames(5);
    zone->GetComponent<BoxCollider>()->SetEnabled(true);
    rt.RunFrames(5);
    EXPECT_EQ(LogOf(zone).triggers.size(), 3u);
}

TEST_F(PhysicsScene, DestroyedFloorStopsHoldingTheBody) {
    SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = Ball("Ball", {0, 0.5f, 0});
    rt.RunFrames(30);
    ASSERT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);
    // The ball was resting, and losing its support must make it move again. Only its own collider
    // may be left in the world afterwards.
    rt.Destroy(floor);
    rt.RunFrames(30);
    EXPECT_LT(ball->GetTransform().Position().y, 0.f);
    EXPECT_EQ(PhysicsWorld::Get(rt).ColliderCount(), 1u);
}

TEST_F(PhysicsScene, ImpulsesVelocityAndConstraints) {
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetMass(2.f);
    rb->SetUseGravity(false);
    // An impulse changes the velocity by impulse / mass, 4 / 2 = 2 units per second, and the new
    // velocity can be read before any frame has run. With gravity off, one second then gives x =
    // 2.
    rb->AddImpulse({4, 0, 0});
    EXPECT_FLOAT_EQ(rb->Velocity().x, 2.f);
    rt.RunFrames(60);  // one second
    EXPECT_NEAR(ball->GetTransform().Position().x, 2.f, 0.05f);

    // With x frozen, the x part of the new velocity has no effect while z still moves 3 units in a
    // second.
    rb->SetConstraints(RigidbodyConstraints::FREEZE_POSITION_X);
    rb->SetVelocity({3, 0, 3});
    rt.RunFrames(60);
    EXPECT_NEAR(ball->GetTransform().Position().x, 2.f, 0.05f);
    EXPECT_NEAR(ball->GetTransform().Position().z, 3.f, 0.05f);

    // Turning kinematic also discards the speed the body still had along z, so the velocity reads
    // zero and not just unchanged.
    rb->SetIsKinematic(true);
    rb->AddImpulse({100, 0, 0});  // ignored
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.f));
}

TEST_F(PhysicsScene, BodyAddedAtRunTimeTakesOverAChildColliderAndGivesItBackWhenDestroyed) {
    // The knife bottom: a piece under a kinematic knife that becomes a free body and is put back.
    SceneObject* knife = rt.CreateObject("Knife");
    knife->GetTransform().SetPosition({0, 2, 0});
    knife->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* piece = rt.CreateObject("Bottom", &knife->GetTransform());
    // The piece has a collider but no body of its own, so it belongs to the kinematic knife above
    // it and stays at y = 2.
    piece->AddComponent<BoxCollider>()->SetSize({0.5f, 0.2f, 0.5f});
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    rt.RunFrames(30);
    EXPECT_NEAR(piece->GetTransform().Position().y, 2.f, 1e-5f);

    piece->GetTransform().SetParent(nullptr);
    // The new body takes the collider over from the knife. The piece then falls and rests at half
    // its height, 0.1.
    auto* rb = piece->AddComponent<Rigidbody>();
    rt.RunFrames(120);
    EXPECT_NEAR(piece->GetTransform().Position().y, 0.1f, 0.05f);

    rt.Destroy(rb);
    // The frame lets the removal of the body take effect before the piece goes back under the
    // knife; otherwise it would be moved while still a body of its own.
    rt.RunFrames(1);
    piece->GetTransform().SetParent(&knife->GetTransform());
    piece->GetTransform().SetLocalPosition({0, 0, 0});
    rt.RunFrames(30);
    EXPECT_NEAR(piece->GetTransform().Position().y, 2.f, 1e-5f);
    // Only the knife's body remains, which shows that the collider went back to it and that the
    // piece's own body has left the world.
    EXPECT_EQ(PhysicsWorld::Get(rt).BodyCount(), 1u);
}

TEST_F(PhysicsScene, ComputePenetration) {
    SceneObject* a = Box("A", {}, {1, 1, 1});
    SceneObject* b = Box("B", {}, {1, 1, 1});
    SceneObject* s = rt.CreateObject("S");
    s->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* boxA = a->GetComponent<BoxCollider>();
    auto* boxB = b->GetComponent<BoxCollider>();
    auto* sphere = s->GetComponent<SphereCollider>();
    // The quaternion constructor takes w first, so this is no rotation at all.
    const glm::quat id(1, 0, 0, 0);
    struct Case {
        const char* name;
        const Collider* first;
        glm::vec3 firstPos;
        const Collider* second;
        glm::vec3 secondPos;
        bool overlaps;
        glm::vec3 direction;
        float distance;
    };
    // The direction is the way the first shape must move to come free, and the distance is how
    // far. Unit boxes 0.75 apart overlap by 1 - 0.75 = 0.25, and the first one leaves towards -x.
    // The sphere gives 0.5 + 0.5 - 0.8 = 0.2.
    const Case cases[] = {
        {"boxes overlapping along x", boxA, {0, 0, 0}, boxB, {0.75f, 0, 0}, true, {-1, 0, 0}, 0.25f},
        {"boxes overlapping along y", boxA, {0, 0.9f, 0}, boxB, {0, 0, 0}, true, {0, 1, 0}, 0.1f},
        {"boxes apart", boxA, {0, 0, 0}, boxB, {1.5f, 0, 0}, false, {0, 0, 0}, 0.f},
        {"sphere into box", sphere, {0, 0, -0.8f}, boxB, {0, 0, 0}, true, {0, 0, -1}, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 dir;
        float dist;
        // The poses are passed in, so the objects' own transforms, which all sit at the origin,
        // play no part.
        bool hit = Physics::ComputePenetration(*c.first, c.firstPos, id, *c.second, c.secondPos, id, dir, dist);
        ASSERT_EQ(hit, c.overlaps);
        // Runs for the separated boxes too, so the call has to write a distance of 0 even when it
        // returns false.
        EXPECT_NEAR(dist, c.distance, 0.01f);
        if (c.overlaps) {
            // A dot product above 0.99 allows the direction to be about 8 degrees off, since an
            // iterative solver need not return the axis exactly.
            EXPECT_GT(glm::dot(dir, c.direction), 0.99f);
        }
    }

    // A rotated box: 45° about y reaches 0.707 along x.
    glm::vec3 dir;
    float dist;
    EXPECT_TRUE(Physics::ComputePenetration(*boxA, {0, 0, 0}, EulerToQuat({0, 45, 0}), *boxB, {1.1f, 0, 0}, id, dir, dist));
    EXPECT_NEAR(dist, 0.707f + 0.5f - 1.1f, 0.02f);
}

TEST_F(PhysicsScene, MeshColliderAsHullAndAsTriangleMeshWithReplaceableMesh) {
    struct Case {
        bool convex;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.convex ? "hull" : "triangles");
        Runtime local;
        SceneObject* ground = local.CreateObject("Ground");
        // The collider is given no mesh of its own at first, so its shape has to come from the
        // MeshFilter on the same object.
        ground->AddComponent<MeshFilter>()->SetSharedMesh(shapes::Box({10, 1, 10}));
        auto* mc = ground->AddComponent<MeshCollider>();
        mc->SetConvex(c.convex);
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        SceneObject* ball = local.CreateObject("Ball");
        ball->GetTransform().SetPosition({0, 1, 0});
        ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
        ball->AddComponent<Rigidbody>();
        local.RunFrames(60);
        EXPECT_NEAR(ball->GetTransform().Position().y, 0.25f, 0.05f);

        // A lower mesh replaces the shape; the ball settles on it.
        auto lower = shapes::Box({10, 1, 10});
        // The box's top moves from 0.5 to -0.5 in local space. With the ground at y = -0.5 that is
        // -1 in the world, and the ball of radius 0.25 settles at -0.75.
        for (auto& p : lower->m_positions) p.y -= 1.f;
        // The ball is already resting when the mesh changes, so the old shape must let go of it
        // and the new one must catch it.
        mc->SetSharedMesh(lower);
        local.RunFrames(90);
        EXPECT_NEAR(ball->GetTransform().Position().y, -0.75f, 0.06f);
    }
}


TEST_F(PhysicsScene, MovePositionTeleportsAKinematicBodyAtTheNextStepAndPushesWhatItMeets) {
    SceneObject* pusher = rt.CreateObject("Pusher");
    auto* rb = pusher->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    pusher->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    SceneObject* ball = Ball("Ball", {2, 0, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    rt.RunFrames(3);
    for (int i = 1; i <= 30; ++i) {
        // Moving 0.1 units every 0.02 seconds makes 5 units per second. The box's face starts at
        // 0.5 and meets the ball's near side at 1.5 when i is 10, then pushes it along for the
        // other 20 steps.
        rb->MovePosition({0.1f * i, 0, 0});
        rt.StepFor(0.02f);
        // The target has to be reached in the very step that follows, not eased towards over
        // several.
        EXPECT_NEAR(pusher->GetTransform().Position().x, 0.1f * i, 1e-5f);
    }
    EXPECT_GT(ball->GetTransform().Position().x, 3.4f);  // pushed ahead of the box's face at x = 3.5
    EXPECT_GT(ball->GetComponent<Rigidbody>()->Velocity().x, 0.f);
    EXPECT_EQ(LogOf(ball).collisions, std::vector<std::string>{"Pusher"});
}

TEST_F(PhysicsScene, ChildColliderOfADynamicBodyReportsToBothObjects) {
    SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* crate = rt.CreateObject("Crate");
    crate->GetTransform().SetPosition({0, 2, 0});
    crate->AddComponent<Rigidbody>();
    auto* crateLog = crate->AddComponent<ContactLog>();
    SceneObject* leg = rt.CreateObject("Leg", &crate->GetTransform());
    // The leg's lower side is 0.5 + 0.25 = 0.75 below the crate's origin, which is the height at
    // which the crate comes to rest.
    leg->GetTransform().SetLocalPosition({0, -0.5f, 0});
    leg->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    auto* legLog = leg->AddComponent<ContactLog>();
    rt.RunFrames(120);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.75f, 0.05f);  // the leg rests on the floor
    EXPECT_EQ(legLog->collisions, std::vector<std::string>{"Floor"});
    EXPECT_EQ(crateLog->collisions, std::vector<std::string>{"Floor"});
    // The floor hears once, from the object that owns the collider, although two objects on the
    // other side are told. The body in its details is the crate's.
    ASSERT_EQ(LogOf(floor).collisions, std::vector<std::string>{"Leg"});
    EXPECT_EQ(LogOf(floor).details[0].rigidbody, crate->GetComponent<Rigidbody>());
}

}  // namespace

namespace {

// A body whose only collider sits far from the object's origin (a knife whose model was flown away
// from its controller) turns about the collider, not about the empty origin: on a floor under the
// collider alone it lands flat and stays, and spinning it in free fall keeps the collider in place.
TEST_F(PhysicsScene, BodyTurnsAboutTheCentreOfItsCollidersNotItsOrigin) {
    // The floor spans x from 2 to 4, under the piece alone. The body's origin at x = 0 has nothing
    // beneath it, so a body balanced about its origin would tip over the edge.
    SceneObject* floor = Box("Floor", {3, -0.5f, 0}, {2, 1, 2});
    SceneObject* body = rt.CreateObject("Body");
    body->GetTransform().SetPosition({0, 1, 0});
    auto* rigid = body->AddComponent<Rigidbody>();
    SceneObject* piece = rt.CreateObject("Piece", &body->GetTransform());
    piece->GetTransform().SetLocalPosition({3, 0, 0});
    piece->AddComponent<BoxCollider>()->SetSize({0.6f, 0.2f, 0.6f});
    rt.RunFrames(180);
    EXPECT_NEAR(piece->GetTransform().Position().y, 0.1f, 0.02f) << "it rests on the floor";
    EXPECT_NEAR(piece->GetTransform().Position().x, 3.f, 0.02f);
    // A value above 0.999 means a tilt of less than 3 degrees.
    EXPECT_GT(glm::dot(piece->GetTransform().Up(), glm::vec3(0, 1, 0)), 0.999f) << "without tipping over";
    EXPECT_EQ(LogOf(floor).collisions, std::vector<std::string>{"Piece"});

    // With the floor gone and gravity at zero the spin is all that acts, so any drift of the piece
    // would come from turning about the wrong point.
    rt.DestroyImmediate(floor);
    PhysicsWorld::Get(rt).SetGravity(glm::vec3(0.f));
    // Three radians per second for one second is nearly half a turn. The origin, 3 units from the
    // piece, would end up about 6 units from where it was, far more than the 1 unit asked for
    // below.
    rigid->SetAngularVelocity({0, 3, 0});
    rt.RunFrames(60);
    EXPECT_NEAR(glm::distance(piece->GetTransform().Position(), glm::vec3(3, 0.1f, 0)), 0.f, 0.02f)
        << "a spin about the collider's centre leaves it where it is";
    EXPECT_GT(glm::distance(body->GetTransform().Position(), glm::vec3(0, 0.1f, 0)), 1.f) << "the origin swings round";
}

}  // namespace

// Kinematic bodies and colliders that stand still are left alone by the world (their bounds and
// velocities are not worked out each step); they must still meet whatever moves.
TEST_F(PhysicsScene, ObjectsAtRestStillMeetWhatMoves) {
    SceneObject* platform = rt.CreateObject("Platform");
    platform->GetTransform().SetPosition({0, -0.5f, 0});
    platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
    platform->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    platform->AddComponent<ContactLog>();
    SceneObject* zone = Box("Zone", {6, 1, 0}, {1, 1, 1}, true);
    rt.RunFrames(120);  // long enough to settle

    // The balls are made only after two seconds in which nothing moved, so they meet a platform
    // and a zone that already count as resting.
    SceneObject* onPlatform = Ball("OnPlatform", {0, 3, 0});
    SceneObject* throughZone = Ball("ThroughZone", {6, 3, 0});
    rt.RunFrames(120);
    EXPECT_NEAR(onPlatform->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(LogOf(platform).collisions, std::vector<std::string>{"OnPlatform"});
    EXPECT_EQ(LogOf(zone).triggers, std::vector<std::string>{"ThroughZone"});
    // The zone reports the ball but does not hold it; two seconds of free fall take it far below.
    EXPECT_LT(throughZone->GetTransform().Position().y, -5.f);
}

// What stood still and is then moved by its transform (or a child of it) meets things where it is now.
TEST_F(PhysicsScene, ObjectsAtRestMeetThingsWhereTheyWereMovedTo) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing. Each gets both
        // objects and moves the one its case is about.
        void (*move)(SceneObject& mover, SceneObject& part);
    };
    const Case cases[] = {
        {"kinematic body moved", [](SceneObject& mover, SceneObject&) { mover.GetTransform().SetPosition({5, 0, 0}); }},
        {"its child collider moved", [](SceneObject&, SceneObject& part) { part.GetTransform().SetLocalPosition({5, 0, 0}); }},
        {"body moved through its parent", [](SceneObject& mover, SceneObject&) {
             mover.GetTransform().Parent()->SetPosition({5, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime local;
        // Holder, mover and part form a chain of three, with the body on the middle one and the
        // collider on the last. A move at any level must therefore reach the collider.
        SceneObject* holder = local.CreateObject("Holder");
        SceneObject* mover = local.CreateObject("Mover", &holder->GetTransform());
        mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
        SceneObject* part = local.CreateObject("Part", &mover->GetTransform());
        part->AddComponent<SphereCollider>()->SetRadius(0.3f);
        SceneObject* zone = local.CreateObject("Zone");
        zone->GetTransform().SetPosition({5, 0, 0});
        zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
        auto* log = zone->AddComponent<ContactLog>();
        local.RunFrames(60);
        // Stopping here if something was logged makes sure that the single entry expected later
        // comes from the move.
        ASSERT_TRUE(log->triggers.empty());

        c.move(*mover, *part);
        local.RunFrames(5);
        EXPECT_EQ(log->triggers, std::vector<std::string>{"Part"});
    }

    // A static solid moved after resting holds a falling body where it now is.
    SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {2, 1, 2});
    rt.RunFrames(60);
    // The floor has no body, so nothing but its changed transform tells the world that it moved.
    // The ball falls at x = 8, where the floor was not before.
    floor->GetTransform().SetPosition({8, -0.5f, 0});
    SceneObject* ball = Ball("Ball", {8, 2, 0});
    rt.RunFrames(120);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.05f);
}

// Ray queries find the nearest collider the ray meets; a finger on the screen picks what the camera
// sees under it.
TEST_F(PhysicsScene, ARayFindsTheNearestColliderAndAScreenPointPicksWhatIsUnderIt) {
    // Boxes 2 units wide put their front faces 1 unit before their centres: far at z = 9, near at
    // 4 and gate at 1. Those are the distances the rays from the origin are checked against.
    Box("far", {0.f, 0.f, 10.f}, glm::vec3(2.f));
    Box("near", {0.f, 0.f, 5.f}, glm::vec3(2.f));
    Box("gate", {0.f, 0.f, 2.f}, glm::vec3(2.f), true);
    Box("aside", {6.f, 0.f, 5.f}, glm::vec3(2.f));
    // The ball stands behind the box called aside on the same line, so the ray meant for it starts
    // at z = 10, past that box. Without gravity the ball stays at z = 20 and is met at 20 - 0.5 -
    // 10 = 9.5.
    SceneObject* ball = Ball("ball", {6.f, 0.f, 20.f});
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    rt.RunFrames(2);  // colliders join the world at the next fixed step

    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        float reach;
        bool triggers;
        const char* expect;  // nullptr: nothing
        float distance;
    };
    const Case cases[] = {
        {"the nearest of two in line", {0, 0, 0}, {0, 0, 1}, 100.f, false, "near", 4.f},
        {"a trigger only when asked", {0, 0, 0}, {0, 0, 1}, 100.f, true, "gate", 1.f},
        {"a direction that is not unit length", {0, 0, 0}, {0, 0, 3}, 100.f, false, "near", 4.f},
        {"out of reach", {0, 0, 0}, {0, 0, 1}, 3.5f, false, nullptr, 0.f},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, 100.f, false, nullptr, 0.f},
        {"a dynamic body", {6, 0, 10}, {0, 0, 1}, 100.f, false, "ball", 9.5f},
        {"no direction", {0, 0, 0}, {0, 0, 0}, 100.f, false, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // Distance and reach are in world units whatever the length of the direction: (0, 0, 3)
        // still gives 4, not a third of it. A zero direction finds nothing, and a reach of 3.5
        // ends before the near box at 4.
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.reach, c.triggers);
        ASSERT_EQ(found, c.expect != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->Owner().Name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
        // The rays that hit run along +z, so the surface they meet faces back towards -z.
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
        // Only the ball was given a Rigidbody; for the static boxes the hit must carry null.
        EXPECT_EQ(hit.rigidbody != nullptr, std::string(c.expect) == "ball");
    }

    SceneObject* eye = rt.CreateObject("camera");
    auto* camera = eye->AddComponent<Camera>();
    const glm::vec2 screen(800.f, 600.f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::PickAtScreenPoint(*camera, {400.f, 300.f}, screen, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "near") << "the middle of the screen, past the trigger";
    // Projects the middle of the aside box's front face, (6, 0, 4), to the screen and picks there.
    // The two calls must undo each other for the ray to come back to that box.
    glm::vec3 aside = camera->WorldToScreenPoint({6.f, 0.f, 4.f}, screen);
    ASSERT_TRUE(Physics::PickAtScreenPoint(*camera, {aside.x, aside.y}, screen, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "aside");
    EXPECT_FALSE(Physics::PickAtScreenPoint(*camera, {5.f, 595.f}, screen, hit)) << "a corner with nothing";
    // A screen without any size cannot be turned into a ray, so the pick reports nothing, although
    // the same point hit a box just before.
    EXPECT_FALSE(Physics::PickAtScreenPoint(*camera, {400.f, 300.f}, {0.f, 0.f}, hit));
}

namespace {

TEST_F(PhysicsScene, BodiesOfOneCollisionGroupPassThroughEachOtherButStillLand) {
    struct Case {
        uint32_t lower, upper;
        // Group 0 means no group: two bodies in it stack as usual. Only an equal number other than
        // 0 lets bodies pass through each other.
        bool stacks;
    } cases[] = {{0, 0, true}, {1, 2, true}, {1, 0, true}, {1, 1, false}};
    float x = 0.f;
    struct Placed {
        Case c;
        SceneObject* lower;
        SceneObject* upper;
    };
    std::vector<Placed> placed;
    Box("Floor", {0, -0.5f, 0}, {40, 1, 10});
    for (const Case& c : cases) {
        SceneObject* lower = Box("Lower", {x, 0.5f, 0}, {1, 1, 1});
        lower->AddComponent<Rigidbody>()->SetCollisionGroup(c.lower);
        SceneObject* upper = Box("Upper", {x, 2.f, 0}, {1, 1, 1});
        upper->AddComponent<Rigidbody>()->SetCollisionGroup(c.upper);
        placed.push_back({c, lower, upper});
        // Pairs stand 5 units apart, so boxes 1 unit wide cannot touch those of another case and
        // all cases share one run.
        x += 5.f;
    }
    rt.RunFrames(180);
    for (const Placed& p : placed) {
        SCOPED_TRACE(testing::Message() << "groups " << p.c.lower << " and " << p.c.upper);
        EXPECT_NEAR(p.lower->GetTransform().Position().y, 0.5f, 0.05f) << "on the floor";
        // A stacked box rests at 1 + 0.5 = 1.5. One that passes through ends on the floor at 0.5,
        // in the same place as the lower box, so the group still collides with the floor.
        EXPECT_NEAR(p.upper->GetTransform().Position().y, p.c.stacks ? 1.5f : 0.5f, 0.05f);
    }
}

}  // namespace

namespace {

// Overlapping kinematic trigger boxes, as a dense level's uncut sheets are: a shared group keeps them
// apart, triggers included, while a blade of no group still meets each of them.
TEST_F(PhysicsScene, TriggersOfOneCollisionGroupNeverMeetButStillMeetOthers) {
    struct Case {
        uint32_t a, b;
        // Two zeros meet because 0 is no group, and a zero against a 2 meets as well. Only the
        // pair that shares group 2 is kept apart.
        bool meet;
    } cases[] = {{0, 0, true}, {2, 2, false}, {2, 1, true}, {0, 2, true}};
    float x = 0.f;
    std::vector<std::pair<Case, std::pair<SceneObject*, SceneObject*>>> placed;
    for (const Case& c : cases) {
        SceneObject* a = Box("A", {x, 0, 0}, {1, 1, 1}, true);
        a->AddComponent<Rigidbody>()->SetIsKinematic(true);
        a->GetComponent<Rigidbody>()->SetCollisionGroup(c.a);
        // Shifted by 0.3, the boxes overlap by 0.7 from the first step, and being kinematic they
        // stay there. A few frames are enough for each pair that may meet to report.
        SceneObject* b = Box("B", {x + 0.3f, 0, 0}, {1, 1, 1}, true);
        b->AddComponent<Rigidbody>()->SetIsKinematic(true);
        b->GetComponent<Rigidbody>()->SetCollisionGroup(c.b);
        placed.push_back({c, {a, b}});
        x += 5.f;
    }
    rt.RunFrames(5);
    for (const auto& [c, pair] : placed) {
        SCOPED_TRACE(testing::Message() << "groups " << c.a << " and " << c.b);
        EXPECT_EQ(LogOf(pair.first).triggers, c.meet ? std::vector<std::string>{"B"} : std::vector<std::string>{});
        // Both sides are checked, as a pair must either report to both objects or to neither.
        EXPECT_EQ(LogOf(pair.second).triggers, c.meet ? std::vector<std::string>{"A"} : std::vector<std::string>{});
    }
}

// A body that joins a group while in the world takes the group's filtering from its next step, and
// its trigger with it; leaving the group lets them meet again.
TEST_F(PhysicsScene, JoiningAGroupAtRunTimeTakesEffectForTheBodyAndItsTriggers) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 10});
    SceneObject* resting = Box("Resting", {0, 0.5f, 0}, {1, 1, 1});
    auto* restingBody = resting->AddComponent<Rigidbody>();
    // The sheet reaches from y = 0.2 to 2.2, so it overlaps the resting box, whose top is at 1,
    // and logs it before any group is set.
    SceneObject* sheet = Box("Sheet", {0, 1.2f, 0}, {2, 2, 0.05f}, true);  // clear of the floor
    auto* sheetBody = sheet->AddComponent<Rigidbody>();
    sheetBody->SetIsKinematic(true);
    rt.RunFrames(30);
    ASSERT_EQ(LogOf(sheet).triggers, std::vector<std::string>{"Resting"});

    // The box's lower side is at 2.5, above the sheet's top at 2.2. After the single step below it
    // is in the world but has touched nothing yet.
    SceneObject* falling = Box("Falling", {0, 3.f, 0}, {1, 1, 1});
    falling->AddComponent<Rigidbody>();
    rt.Step();
    // All three bodies are already in the world here, so the change has to reach their existing
    // colliders, including the sheet's trigger.
    restingBody->SetCollisionGroup(1);
    falling->GetComponent<Rigidbody>()->SetCollisionGroup(1);
    sheetBody->SetCollisionGroup(1);
    rt.RunFrames(120);
    EXPECT_NEAR(falling->GetTransform().Position().y, 0.5f, 0.05f) << "fell through the resting box";
    EXPECT_EQ(LogOf(sheet).triggers, std::vector<std::string>{"Resting"}) << "the sheet met nothing new";

    // The pair with the resting box ended when the group was joined, so leaving the group gives a
    // new enter for it and a first one for the fallen box: 1 + 2 = 3.
    sheetBody->SetCollisionGroup(0);
    rt.RunFrames(5);
    EXPECT_EQ(LogOf(sheet).triggers.size(), 3u) << "out of the group, it meets both boxes again";
}

// Cut pieces and the uncut objects they fall through: two groups kept apart never meet, solids and
// triggers alike, while each still meets everything else; told to meet again, they do.
TEST_F(PhysicsScene, GroupsKeptApartNeverMeetTriggersIncluded) {
    PhysicsWorld& world = PhysicsWorld::Get(rt);
    // The rule has no direction: it is set for (1, 2) and read back as (2, 1). The cases below
    // also try both groups in the lower and the upper place.
    world.SetGroupsMeet(1, 2, false);
    EXPECT_FALSE(world.GroupsMeet(2, 1));
    EXPECT_TRUE(world.GroupsMeet(1, 3));
    EXPECT_FALSE(world.GroupsMeet(3, 3)) << "a group never meets itself";
    Box("Floor", {0, -0.5f, 0}, {40, 1, 10});
    struct Case {
        uint32_t lower, upper;
        bool stacks;
    } cases[] = {{2, 1, false}, {1, 2, false}, {3, 1, true}, {0, 2, true}};
    float x = 0.f;
    std::vector<std::pair<Case, std::pair<SceneObject*, SceneObject*>>> placed;
    for (const Case& c : cases) {
        SceneObject* lower = Box("Lower", {x, 0.5f, 0}, {1, 1, 1});
        lower->AddComponent<Rigidbody>()->SetCollisionGroup(c.lower);
        SceneObject* zone = Box("Zone", {x, 1.2f, 0}, {2, 0.5f, 2}, true);  // clear of the floor
        zone->AddComponent<Rigidbody>()->SetIsKinematic(true);
        // The zone shares the lower box's group, so one case tests a solid and a trigger against
        // the falling box together.
        zone->GetComponent<Rigidbody>()->SetCollisionGroup(c.lower);
        SceneObject* upper = Box("Upper", {x, 3.f, 0}, {1, 1, 1});
        upper->AddComponent<Rigidbody>()->SetCollisionGroup(c.upper);
        placed.push_back({c, {lower, upper}});
        x += 5.f;
    }
    rt.RunFrames(180);
    for (const auto& [c, pair] : placed) {
        SCOPED_TRACE(testing::Message() << "groups " << c.lower << " and " << c.upper);
        EXPECT_NEAR(pair.first->GetTransform().Position().y, 0.5f, 0.05f) << "on the floor";
        // A box that passes through the lower one must still be stopped by the floor, which has no
        // group.
        EXPECT_NEAR(pair.second->GetTransform().Position().y, c.stacks ? 1.5f : 0.5f, 0.05f);
        const std::vector<std::string> zoneMet = LogOf(pair.second).triggers;
        EXPECT_EQ(zoneMet, c.stacks ? std::vector<std::string>{"Zone"} : std::vector<std::string>{})
            << "the falling box crossed the zone";
    }

    // Meeting again: what is in the world already takes the new rule.
    for (const auto& [c, pair] : placed) rt.DestroyImmediate(pair.second);
    // Set in the opposite order from before, and with the lower boxes still in the world, so the
    // change has to apply to bodies that were added under the old rule.
    world.SetGroupsMeet(2, 1, true);
    EXPECT_TRUE(world.GroupsMeet(1, 2));
    // At x = 0 stands the first case's lower box, of group 2. Its former upper box had sunk into
    // it and was removed, so the new one lands on a free top at y = 1.
    SceneObject* dropped = Box("Dropped", {0, 3.f, 0}, {1, 1, 1});
    dropped->AddComponent<Rigidbody>()->SetCollisionGroup(1);
    rt.RunFrames(180);
    EXPECT_NEAR(dropped->GetTransform().Position().y, 1.5f, 0.05f) << "lands on the pieces of group 2 below";

    // Three kinds of pair are refused: one with group 0, a group with itself, and a number equal
    // to COLLISION_GROUPS, which is one past the last valid group.
    for (auto [a, b] : {std::pair<uint32_t, uint32_t>{0, 1}, {1, 1}, {1, Rigidbody::COLLISION_GROUPS}})
        EXPECT_THROW(world.SetGroupsMeet(a, b, false), std::invalid_argument) << a << " and " << b;
}

// A kinematic body with triggers only is left out of Bullet's world; given a solid collider at run
// time it must hold what falls on it.
TEST_F(PhysicsScene, AKinematicBodyThatGainsASolidColliderHoldsWhatFallsOnIt) {
    SceneObject* shelf = Box("Shelf", {0, 0, 0}, {4, 0.2f, 4}, true);
    shelf->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* ball = Ball("Ball", {0, 0.9f, 0}, 0.25f);
    rt.RunFrames(40);
    ASSERT_EQ(LogOf(shelf).triggers, std::vector<std::string>{"Ball"}) << "the trigger still reports";
    SceneObject* board = Box("Board", {0, 0, 0}, {4, 0.2f, 4});
    // The board was made as a static box of its own. Putting it under the shelf makes its solid
    // collider part of the shelf's kinematic body, which until then had a trigger only.
    board->GetTransform().SetParent(&shelf->GetTransform());
    ball->GetTransform().SetPosition({0, 0.9f, 0});
    // The ball has been falling for two thirds of a second. Its speed is cleared together with its
    // position, so that the second drop starts from rest like the first.
    ball->GetComponent<Rigidbody>()->SetVelocity(glm::vec3(0.f));
    rt.RunFrames(120);
    // Half the board's height, 0.1, plus the ball's radius, 0.25.
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.35f, 0.05f) << "resting on the board";
}

TEST(Rigidbody, CollisionGroupsAreFew) {
    Rigidbody body;
    EXPECT_NO_THROW(body.SetCollisionGroup(Rigidbody::COLLISION_GROUPS - 1));
    EXPECT_THROW(body.SetCollisionGroup(Rigidbody::COLLISION_GROUPS), std::invalid_argument);
    // The refused value must leave the group set before it in place.
    EXPECT_EQ(body.CollisionGroup(), Rigidbody::COLLISION_GROUPS - 1);
}

}  // namespace
