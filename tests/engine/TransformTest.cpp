#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace {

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
    for (Case c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, 0, 90}, {0, 0, 1}},
                   Case{{0, 180, 0}, {0, 0, -1}}}) {
        ExpectNear(engine::EulerToQuat(c.euler) * glm::vec3(0, 0, 1), c.forward);
    }
    // z is applied first, then x, then y.
    glm::quat q = engine::EulerToQuat({30, 40, 50});
    glm::vec3 e = engine::QuatToEuler(q);
    ExpectNear(e, {30, 40, 50}, 1e-3f);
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
    ExpectNear(a->GetTransform().LossyScale(), {1, 1, 1});

    auto* b = rt.CreateObject("b");
    b->GetTransform().SetPosition({1, 0, 0});
    b->GetTransform().SetParent(&parent->GetTransform(), false);
    ExpectNear(b->GetTransform().LocalPosition(), {1, 0, 0});
    // Local +x of a parent turned 90° about y points to -z, scaled by 2.
    ExpectNear(b->GetTransform().Position(), {10, 0, -2});

    EXPECT_EQ(b->GetTransform().SiblingIndex(), 1);
    b->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(parent->GetTransform().GetChild(0), &b->GetTransform());
    EXPECT_EQ(parent->GetTransform().Find("a"), &a->GetTransform());
}

TEST(Random, DeterministicForASeedAndRangesBehave) {
    engine::Random::InitState(42);
    int a = engine::Random::Range(0, 1000);
    float f = engine::Random::Value();
    engine::Random::InitState(42);
    EXPECT_EQ(engine::Random::Range(0, 1000), a);
    EXPECT_EQ(engine::Random::Value(), f);
    EXPECT_EQ(engine::Random::Range(5, 5), 5) << "an empty range yields its minimum";
    EXPECT_EQ(engine::Random::Range(7, 3), 7);
    for (int i = 0; i < 1000; ++i) {
        int v = engine::Random::Range(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 3);
        EXPECT_LE(glm::length(engine::Random::InsideUnitSphere()), 1.0001f);
        EXPECT_NEAR(glm::length(engine::Random::OnUnitSphere()), 1.f, 1e-4f);
    }
}

TEST(Input, ATapWithinOneFrameIsSeenAsPressThenRelease) {
    engine::InputState in;
    in.PointerDown(0, {10, 20});
    in.PointerUp(0, {10, 20});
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
    EXPECT_EQ(p->deltaPosition, glm::vec2(5, 7));
    in.BeginFrame();
    EXPECT_EQ(in.FindPointer(3)->phase, engine::PointerPhase::Stationary);
    in.KeyDown(engine::Key::Escape);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(engine::Key::Escape));
    in.BeginFrame();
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
        for (size_t f = 0; f < c.shown.size(); ++f) {
            if (f < c.fed.size())
                for (Ev e : c.fed[f]) {
                    if (e == Down) in.PointerDown(1, {1, 1});
                    if (e == Up) in.PointerUp(1, {1, 1});
                    if (e == Move) in.PointerMove(1, {2, 2});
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
    EXPECT_FALSE(in.GetPointerUp());
    EXPECT_TRUE(in.GetPointerHeld());
    in.PointerUp(1, {25, 10});
    in.BeginFrame();
    EXPECT_TRUE(in.GetPointerUp());
    EXPECT_EQ(in.PointerPosition(), glm::vec2(25, 10));
}

}  // namespace
