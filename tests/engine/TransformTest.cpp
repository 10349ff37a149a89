/*
 * Checks the pose arithmetic of scene transforms, the seeded random source and the way input
 * events turn into per-frame pointer and key states. The transform tests compare the engine's
 * world poses with known vectors or with poses rebuilt from the local values, and watch the stamp
 * that tells a reader whether a pose has changed. The input tests feed events first and then call
 * BeginFrame, since that call is what makes queued events visible; when a press and a release meet
 * in one frame they are spread over several.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace {

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesFollowTheAxisConventions) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
    };
    // Each case turns the forward vector +z: 90° about y takes it to +x, 90° about x takes it to
    // -y, and a turn about z leaves it alone.
    for (Case c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, 0, 90}, {0, 0, 1}},
                   Case{{0, 180, 0}, {0, 0, -1}}}) {
        ExpectNear(engine::EulerToQuat(c.euler) * glm::vec3(0, 0, 1), c.forward);
    }
    // z is applied first, then x, then y.
    glm::quat q = engine::EulerToQuat({30, 40, 50});
    glm::vec3 e = engine::QuatToEuler(q);
    ExpectNear(e, {30, 40, 50}, 1e-3f);
    // Angles come back wrapped into one turn: -10 is read as 350 and 370 as 10.
    ExpectNear(engine::QuatToEuler(engine::EulerToQuat({-10, 370, 0})), {350, 10, 0}, 1e-3f);
}

TEST(Transform, ReparentKeepsOrResetsTheWorldPose) {
    engine::Runtime rt;
    auto* parent = rt.CreateObject("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    auto* a = rt.CreateObject("a");
    a->GetTransform().SetPosition({1, 2, 3});
    a->GetTransform().SetParent(&parent->GetTransform(), true);
    ExpectNear(a->GetTransform().Position(), {1, 2, 3});
    // With a parent scaled by 2, a world scale of 1 means the local scale was halved when the
    // object was attached.
    ExpectNear(a->GetTransform().LossyScale(), {1, 1, 1});

    auto* b = rt.CreateObject("b");
    b->GetTransform().SetPosition({1, 0, 0});
    b->GetTransform().SetParent(&parent->GetTransform(), false);
    ExpectNear(b->GetTransform().LocalPosition(), {1, 0, 0});
    // Local +x of a parent turned 90° about y points to -z, scaled by 2.
    ExpectNear(b->GetTransform().Position(), {10, 0, -2});

    // a was attached first, so b starts at index 1; moving b to the front must change the order
    // the parent reports as well.
    EXPECT_EQ(b->GetTransform().SiblingIndex(), 1);
    b->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(parent->GetTransform().GetChild(0), &b->GetTransform());
    EXPECT_EQ(parent->GetTransform().Find("a"), &a->GetTransform());
}

// The world pose worked out from the locals alone, the way the kept one must agree with.
glm::mat4 ChainMatrix(const engine::Transform& t) {
    // Recurses to the root and multiplies parent before child, so a point goes through the leaf's
    // own matrix first and the root's last.
    return t.Parent() ? ChainMatrix(*t.Parent()) * t.LocalMatrix() : t.LocalMatrix();
}

// A kept world pose goes stale through every way a pose changes: each case reads the grandchild
// (settling the chain), changes something above or at it, and checks the pose and the stamp.
TEST(Transform, KeptWorldPoseFollowsEveryChangeAboveIt) {
    using T = engine::Transform;
    // The change is a plain function pointer, so the lambdas below can capture nothing and work
    // only on the four transforms handed to them.
    struct Case {
        const char* what;
        void (*change)(T& top, T& middle, T& leaf, T& other);
    };
    const Case cases[] = {
        {"top local position", [](T& top, T&, T&, T&) { top.SetLocalPosition({5, 1, 0}); }},
        {"top rotation", [](T& top, T&, T&, T&) { top.SetEulerAngles({0, 45, 10}); }},
        {"top scale", [](T& top, T&, T&, T&) { top.SetLocalScale({3, 1, 2}); }},
        {"top rotate", [](T& top, T&, T&, T&) { top.Rotate({0, 30, 0}); }},
        {"middle world position", [](T&, T& middle, T&, T&) { middle.SetPosition({-4, 2, 7}); }},
        {"middle local euler", [](T&, T& middle, T&, T&) { middle.SetLocalEulerAngles({20, 0, 0}); }},
        {"leaf world rotation", [](T&, T&, T& leaf, T&) { leaf.SetRotation(engine::EulerToQuat({0, 0, 60})); }},
        {"middle moved under another parent", [](T&, T& middle, T&, T& other) { middle.SetParent(&other, false); }},
        {"middle made a root", [](T&, T& middle, T&, T&) { middle.SetParent(nullptr, false); }},
        {"leaf looks at a point", [](T&, T&, T& leaf, T&) { leaf.LookAt({9, 9, 9}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps one change from leaking into the next.
        engine::Runtime rt;
        T& top = rt.CreateObject("top")->GetTransform();
        T& middle = rt.CreateObject("middle", &top)->GetTransform();
        T& leaf = rt.CreateObject("leaf", &middle)->GetTransform();
        T& other = rt.CreateObject("other")->GetTransform();
        top.SetPosition({1, 2, 3});
        top.SetEulerAngles({0, 90, 0});
        middle.SetLocalPosition({0, 1, 0});
        middle.SetLocalScale({2, 2, 2});
        leaf.SetLocalPosition({1, 0, 0});
        other.SetPosition({0, -5, 0});
        other.SetEulerAngles({90, 0, 0});

        const glm::vec3 before = leaf.Position();  // settles top, middle and leaf
        const glm::quat beforeRotation = leaf.Rotation();
        // The stamp is taken after the pose was read, so it belongs to the settled pose and a
        // later difference can come only from the change.
        const uint64_t stamp = leaf.PoseStamp();
        EXPECT_EQ(leaf.PoseStamp(), stamp) << "nothing moved";
        (void)middle.Rotation();  // a settled middle must still pass the change down
        c.change(top, middle, leaf, other);

        // Worked out after the change and from local values alone, so a stale world pose in the
        // engine cannot find its way into the expected result.
        const glm::mat4 expect = ChainMatrix(leaf);
        // Column 3 of the matrix holds the translation, which is the world position.
        ExpectNear(leaf.Position(), glm::vec3(expect[3]));
        ExpectNear(leaf.TransformPoint({0, 0, 1}), glm::vec3(expect * glm::vec4(0, 0, 1, 1)));
        // The rotation is multiplied up the parents as quaternions instead of being taken from the
        // matrix, whose upper 3x3 part also carries the scales.
        glm::quat rotation = leaf.LocalRotation();
        for (const T* t = leaf.Parent(); t; t = t->Parent()) rotation = t->LocalRotation() * rotation;
        // q and -q are the same rotation, so the absolute dot product is compared with 1.
        EXPECT_GT(std::abs(glm::dot(leaf.Rotation(), rotation)), 1.f - 1e-5f);
        EXPECT_NE(leaf.PoseStamp(), stamp);
        // Guards the table itself: a change that left the leaf where it was would let a stale pose
        // pass the checks above.
        EXPECT_TRUE(leaf.Position() != before || leaf.Rotation() != beforeRotation) << "the case must move the leaf";
    }
}

// A system that mirrors poses keeps one stamp per transform and must see every change, even when a
// parent moves twice while the child was never read in between.
TEST(Transform, PoseStampChangesOnceReadAgainAndNeverMissesAMove) {
    engine::Runtime rt;
    engine::Transform& parent = rt.CreateObject("parent")->GetTransform();
    engine::Transform& child = rt.CreateObject("child", &parent)->GetTransform();
    engine::Transform& bystander = rt.CreateObject("bystander")->GetTransform();
    // Reading the stamp here settles the child, so the first move in the loop starts from a known
    // state.
    uint64_t seen = child.PoseStamp();
    const uint64_t bystanderSeen = bystander.PoseStamp();
    for (int i = 1; i <= 3; ++i) {
        parent.SetPosition({static_cast<float>(i), 0, 0});
        parent.SetPosition({static_cast<float>(i), 1, 0});  // twice before anyone reads
        // One read after two moves must differ from the last one seen, and the position below must
        // be that of the second move, with y at 1.
        const uint64_t now = child.PoseStamp();
        EXPECT_NE(now, seen) << "move " << i;
        ExpectNear(child.Position(), {static_cast<float>(i), 1, 0});
        seen = now;
    }
    EXPECT_EQ(child.PoseStamp(), seen);
    // The stamp of a transform outside the moved chain stays put, so a mirroring system does no
    // work for it.
    EXPECT_EQ(bystander.PoseStamp(), bystanderSeen);
}

TEST(Random, DeterministicForASeedAndRangesBehave) {
    engine::Random::InitState(42);
    int a = engine::Random::Range(0, 1000);
    float f = engine::Random::Value();
    // Seeding again must replay the same sequence, so the two calls are repeated in the same
    // order: first the integer, then the float.
    engine::Random::InitState(42);
    EXPECT_EQ(engine::Random::Range(0, 1000), a);
    EXPECT_EQ(engine::Random::Value(), f);
    EXPECT_EQ(engine::Random::Range(5, 5), 5) << "an empty range yields its minimum";
    // A reversed range also gives its first argument and does not swap the two ends.
    EXPECT_EQ(engine::Random::Range(7, 3), 7);
    for (int i = 0; i < 1000; ++i) {
        int v = engine::Random::Range(-3, 3);
        EXPECT_GE(v, -3);
        // The integer range leaves out its upper end: with -3 and 3 the largest result is 2.
        EXPECT_LT(v, 3);
        EXPECT_LE(glm::length(engine::Random::InsideUnitSphere()), 1.0001f);
        EXPECT_NEAR(glm::length(engine::Random::OnUnitSphere()), 1.f, 1e-4f);
    }
}

TEST(Input, ATapWithinOneFrameIsSeenAsPressThenRelease) {
    engine::InputState in;
    in.PointerDown(0, {10, 20});
    in.PointerUp(0, {10, 20});
    // Both events are already queued here, yet this frame shows only the press. The release waits
    // for the next frame and the pointer is gone in the one after, so code that polls once per
    // frame misses neither.
    in.BeginFrame();
    ASSERT_EQ(in.PointerCount(), 1);
    EXPECT_EQ(in.GetPointer(0).phase, engine::PointerPhase::Began);
    in.BeginFrame();
    ASSERT_EQ(in.PointerCount(), 1);
    EXPECT_EQ(in.GetPointer(0).phase, engine::PointerPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.PointerCount(), 0);
}

TEST(Input, MovesAccumulateAndHeldPointersAreStationary) {
    engine::InputState in;
    in.PointerDown(3, {0, 0});
    in.BeginFrame();
    in.PointerMove(3, {5, 0});
    in.PointerMove(3, {5, 7});
    in.BeginFrame();
    const engine::Pointer* p = in.FindPointer(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->phase, engine::PointerPhase::Moved);
    // The two moves, (0,0) to (5,0) and on to (5,7), are reported as one delta of (5,7) from where
    // the pointer stood in the previous frame.
    EXPECT_EQ(p->deltaPosition, glm::vec2(5, 7));
    in.BeginFrame();
    // The pointer is looked up again after BeginFrame instead of going through p, which was
    // obtained for the frame before.
    EXPECT_EQ(in.FindPointer(3)->phase, engine::PointerPhase::Stationary);
    in.KeyDown(engine::Key::Escape);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(engine::Key::Escape));
    in.BeginFrame();
    // The down flag lasts a single frame, while GetKey stays true as long as no key-up arrives.
    EXPECT_FALSE(in.GetKeyDown(engine::Key::Escape));
    EXPECT_TRUE(in.GetKey(engine::Key::Escape));
}

// What a pointer shows frame by frame when events arrive faster than frames.
TEST(Input, FastSequencesShowEveryPressAndRelease) {
    using engine::PointerPhase;
    enum Ev { Down, Up, Move, Cancel };
    struct Case {
        const char* name;
        std::vector<std::vector<Ev>> fed;  // events fed before each frame
        std::vector<const char*> shown;    // pointer 1's phase per frame: B M S E C, or - for absent
    } cases[] = {
        {"release and press again in one frame", {{Down}, {Up, Down}, {}, {Up}, {}}, {"B", "E", "B", "E", "-"}},
        {"press, release, press in one frame", {{Down, Up, Down}, {}, {}, {}}, {"B", "E", "B", "S"}},
        {"cancel while held", {{Down}, {Move, Cancel}, {}}, {"B", "C", "-"}},
        {"a press cancelled before any frame saw it", {{Down, Cancel}, {}}, {"-", "-"}},
    };
    // Turns a phase into one letter, so a whole sequence can be compared as a string and a failure
    // shows every frame at once.
    auto letter = [](const engine::Pointer* p) -> std::string {
        if (!p) return "-";
        switch (p->phase) {
            case PointerPhase::Began: return "B";
            case PointerPhase::Moved: return "M";
            case PointerPhase::Stationary: return "S";
            case PointerPhase::Ended: return "E";
            case PointerPhase::Canceled: return "C";
        }
        return "?";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::InputState in;
        std::string got, want;
        // One frame per expected letter. In the first case the second frame gets an up and a down
        // but shows only E; the third gets no events and shows the held-back press as B.
        for (size_t f = 0; f < c.shown.size(); ++f) {
            if (f < c.fed.size())
                for (Ev e : c.fed[f]) {
                    if (e == Down) in.PointerDown(1, {1, 1});
                    if (e == Up) in.PointerUp(1, {1, 1});
                    if (e == Move) in.PointerMove(1, {2, 2});
                    // Takes no pointer id; pointer 1 is the only one down in these cases.
                    if (e == Cancel) in.CancelAll();
                }
            in.BeginFrame();
            got += letter(in.FindPointer(1));
            want += c.shown[f];
        }
        EXPECT_EQ(got, want);
    }
}

}  // namespace

namespace {

TEST(Input, ASecondFingerNeitherStartsNorEndsThePrimaryPointer) {
    engine::InputState in;
    in.PointerDown(1, {10, 10});
    in.BeginFrame();
    EXPECT_TRUE(in.GetPointerDown());
    in.PointerDown(2, {300, 300});
    in.PointerMove(1, {20, 10});
    in.BeginFrame();
    EXPECT_FALSE(in.GetPointerDown()) << "the second finger is not the primary one";
    EXPECT_EQ(in.PointerPosition(), glm::vec2(20, 10)) << "the primary finger's position, not the latest event's";
    in.PointerUp(2, {300, 300});
    in.BeginFrame();
    // Pointer 2 has left, but the primary one is still down, so the press goes on being held and
    // no release is reported.
    EXPECT_FALSE(in.GetPointerUp());
    EXPECT_TRUE(in.GetPointerHeld());
    in.PointerUp(1, {25, 10});
    in.BeginFrame();
    EXPECT_TRUE(in.GetPointerUp());
    // The release carries its own position, (25,10), which replaces the last moved one.
    EXPECT_EQ(in.PointerPosition(), glm::vec2(25, 10));
}

}  // namespace
