// Pattern movement: one movement's timing, repeats and phase; a Pattern's hand-overs keeping time,
// its ping-pong order and a sequence that takes no time; spline movement and the drawer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/motion/PatternMovement.h"

using OVGameplay::Pattern;
using OVGameplay::PatternMovement;
using Kind = PatternMovement::TYPE;

namespace {

// log is declared before rt, so it is already capturing when the runtime is built and still there
// when the runtime is destroyed.
struct World {
    engine::LogCapture log;
    engine::Runtime rt;
    engine::SceneObject* object = rt.CreateObject("Mover");
    engine::Transform& t = object->GetTransform();

    World() { rt.GetTime().maximumDeltaTime = 1.f; }  // frames as long as a case needs

    // Each call adds one more movement to the same object, and a Pattern on that object plays them
    // in the order they were added. The defaults run 4 units along x, so x reads as four times the
    // ratio.
    PatternMovement* Move(Kind kind, float duration, glm::vec3 from = glm::vec3(0), glm::vec3 to = glm::vec3(4, 0, 0)) {
        auto* m = object->AddComponent<PatternMovement>();
        m->m_type = kind;
        m->m_duration = duration;
        m->m_initial = from;
        m->m_end = to;
        return m;
    }
};

}  // namespace

TEST(PatternMovement, StepsByTheFrameTimeAndHandsOverItsOvershoot) {
    World w;
    PatternMovement* m = w.Move(Kind::POSITION, 2.f);
    std::vector<float> overshoots;
    m->Play([&](float o) { overshoots.push_back(o); });
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        w.rt.StepFor(0.5f);
        xs.push_back(w.t.LocalPosition().x);
        // After the third frame 1.5 s of the 2 s have passed, so the end must not have been
        // reported yet.
        if (i == 2) {
            EXPECT_TRUE(overshoots.empty());
        }
    }
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4, 4})) << "ratios 0.25, 0.5, 0.75, 1";
    // Four frames of 0.5 s make exactly 2 s, and 0.5 has no rounding error in float, so the
    // overshoot is exactly 0. The single entry also shows that the idle fifth frame reports
    // nothing more.
    EXPECT_EQ(overshoots, (std::vector<float>{0.f}));
    EXPECT_FALSE(m->IsActive());

    // Twice the speed: the cycle takes half the time; the overshoot is in the timer's seconds.
    World fast;
    PatternMovement* f = fast.Move(Kind::POSITION, 2.f);
    float overshoot = -1.f;
    f->Play([&](float o) { overshoot = o; }, 0.f, 2.f);
    // At speed 2 each 0.3 s frame moves the timer by 0.6: 0.6, 1.2, 1.8, 2.4. The last is 0.4 past
    // the duration of 2, although only 0.2 s of real time went over.
    fast.rt.StepFor(0.3f);
    fast.rt.StepFor(0.3f);
    fast.rt.StepFor(0.3f);
    fast.rt.StepFor(0.3f);
    EXPECT_NEAR(overshoot, 0.4f, 1e-5f);
}

TEST(PatternMovement, RepeatsPingPongAndRunsForEverWithNegativeLoops) {
    World w;
    PatternMovement* m = w.Move(Kind::SCALE, 1.f, glm::vec3(1), glm::vec3(3));
    // m_loops counts the repeats after the first pass. One repeat with m_pingpong set means once
    // out and once back, 2 s or eight quarter-second frames in all.
    m->m_loops = 1;
    m->m_pingpong = true;
    int ends = 0;
    m->Play([&](float) { ++ends; });
    w.rt.StepFor(0.25f);
    for (int i = 0; i < 3; ++i) w.rt.StepFor(0.25f);
    EXPECT_EQ(w.t.LocalScale(), glm::vec3(3)) << "out";
    for (int i = 0; i < 4; ++i) w.rt.StepFor(0.25f);
    EXPECT_EQ(w.t.LocalScale(), glm::vec3(1)) << "and back";
    // The end is reported once for the whole run, not once for each pass.
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(m->IsActive());

    m->SetLoops(-1);
    m->Play();
    // These frames cover 50 s, so a negative count that was merely counted down would have to get
    // through fifty passes of 1 s.
    for (int i = 0; i < 200; ++i) w.rt.StepFor(0.25f);
    EXPECT_TRUE(m->IsActive());
    m->Stop(true);
    EXPECT_EQ(w.t.LocalScale(), glm::vec3(1));
}

TEST(PatternMovement, APhaseOffsetWrapsBackToTheStart) {
    World w;
    PatternMovement* m = w.Move(Kind::POSITION, 1.f, glm::vec3(0), glm::vec3(1, 0, 0));
    m->m_initialTime = 0.5f;
    float endedAfter = -1.f, elapsed = 0.f;
    m->Play([&](float) { endedAfter = elapsed; });
    std::vector<float> xs;
    // elapsed is raised before the step, so the callback sees a time that includes the frame it is
    // called in. The loop stops there, which makes xs.back() the position at the end.
    for (int i = 0; i < 12 && endedAfter < 0.f; ++i) {
        elapsed += 0.1f;
        w.rt.StepFor(0.1f);
        xs.push_back(w.t.LocalPosition().x);
    }
    EXPECT_NEAR(xs.front(), 0.6f, 1e-5f) << "a little above 0.5";
    EXPECT_NEAR(xs[3], 0.9f, 1e-5f);
    // The fifth sample, xs[4], is left out on purpose: it falls on the wrap itself, where rounding
    // decides between almost 1 and almost 0. One frame later the position is near 0.1 either way.
    EXPECT_LT(xs[5], 0.2f) << "wrapped to near 0";
    EXPECT_NEAR(xs.back(), 0.5f, 1e-4f) << "ends near 0.5";
    // The offset shifts where the movement begins but does not shorten it: a full cycle of 1 s
    // still passes, from 0.5 round to 0.5.
    EXPECT_NEAR(endedAfter, 1.f, 1e-4f);
}

TEST(Pattern, HandOversKeepTheSequenceOnTime) {
    // 1 s then 2 s, in 0.3 s frames: each movement takes the one before's overshoot, so the
    // boundaries stay at 1, 3, 4, 6, 7, 9, 10 s. Stepping the next one again in the frame it was
    // handed over in would put them at 1, 2.7, 3.7, 5.4 …
    World w;
    w.Move(Kind::DELAY, 1.f);
    w.Move(Kind::DELAY, 2.f);
    auto* pattern = w.object->AddComponent<Pattern>();
    std::vector<float> starts;
    int current = -1;
    // 34 frames reach 10.2 s, just past the last boundary expected, at 10 s; the next would come
    // at 12 s.
    for (int frame = 1; frame <= 34; ++frame) {
        w.rt.StepFor(0.3f);
        const float now = 0.3f * static_cast<float>(frame);
        if (pattern->m_current != current) {
            current = pattern->m_current;
            // Now minus the movement's own timer is the moment it began. In frame 4, at 1.2 s, the
            // first movement has ended 0.2 s late and the second's timer already stands at 0.2,
            // which gives a start of 1.0.
            starts.push_back(now - pattern->m_movements[static_cast<size_t>(current)]->Timer());
        }
    }
    const std::vector<float> expected = {0, 1, 3, 4, 6, 7, 9, 10};
    ASSERT_EQ(starts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(starts[i], expected[i], 1e-4f) << i;
}

TEST(Pattern, PingPongPlaysTheEndsTwice) {
    World w;
    for (int i = 0; i < 3; ++i) w.Move(Kind::DELAY, 1.f);
    auto* pattern = w.object->AddComponent<Pattern>();
    pattern->m_pingpong = true;
    // The direction is stored with the index because an end is played twice in a row: the index
    // alone would read 2 and 2 and hide the second play.
    std::vector<std::pair<int, bool>> order;
    // Forty frames are 10 s. With 1 s for each movement the eleventh entry begins exactly at the
    // end of them.
    for (int frame = 0; frame < 40; ++frame) {
        w.rt.StepFor(0.25f);
        std::pair<int, bool> now{pattern->m_current, pattern->m_backWards};
        if (order.empty() || order.back() != now) order.push_back(now);
    }
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, false}, {2, false}, {2, true}, {1, true},
                                                        {0, true},  {0, false}, {1, false}, {2, false}, {2, true},
                                                        {1, true}};
    EXPECT_EQ(order, expected);
}

TEST(Pattern, ASequenceThatTakesNoTimeStopsWithAnError) {
    World w;
    w.Move(Kind::DELAY, 0.f);
    w.Move(Kind::POSITION, 0.f);
    auto* pattern = w.object->AddComponent<Pattern>();
    w.rt.RunFrames(3);  // no endless recursion
    EXPECT_TRUE(w.log.Contains(engine::LogLevel::Error, "no movement takes any time"));
    for (auto& m : pattern->m_movements) EXPECT_FALSE(m->IsActive());

    World empty;
    empty.object->AddComponent<Pattern>();
    empty.rt.Step();
    EXPECT_TRUE(empty.log.Contains(engine::LogLevel::Error, "no movements"));

    // An offset beyond a whole round skips round to where it lands.
    World skip;
    skip.Move(Kind::DELAY, 1.f);
    skip.Move(Kind::DELAY, 0.f);
    skip.Move(Kind::DELAY, 2.f);
    auto* p = skip.object->AddComponent<Pattern>();
    // Starting by hand lets the offset be checked right after PlayNext, before any frame has added
    // time to the timer.
    p->m_playOnStart = false;
    p->m_timeOffset = 7.5f;  // two rounds of 3 s, the first movement's 1 s, then 0.5 s into the last
    p->PlayNext();
    EXPECT_EQ(p->m_current, 2);
    EXPECT_NEAR(p->m_movements[2]->Timer(), 0.5f, 1e-5f);
    // One movement without duration is allowed as long as the round as a whole takes time; here it
    // is simply skipped.
    EXPECT_EQ(skip.log.Count(engine::LogLevel::Error), 0);
}

TEST(PatternMovement, FollowsASplineInTheWorldAndFacesAlongIt) {
    World w;
    engine::SceneObject* path = w.rt.CreateObject("Path");
    path->GetTransform().SetPosition({0, 2, 0});
    auto* spline = path->AddComponent<OVGameplay::Spline>();
    spline->SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    engine::SceneObject* parent = w.rt.CreateObject("Parent");
    parent->GetTransform().SetPosition({5, 5, 5});
    // Passing false keeps the local position, so the mover is carried off to the parent. A
    // movement that wrote the path's points as local positions would then end up 5 units away on
    // each axis.
    w.object->GetTransform().SetParent(&parent->GetTransform(), false);

    PatternMovement* m = w.Move(Kind::SPLINE, 1.f);
    m->m_spline = engine::Ref<OVGameplay::Spline>(spline);
    m->m_orientateToSplineDirection = true;
    m->Play();
    w.rt.StepFor(0.25f);
    EXPECT_NEAR(glm::distance(w.t.Position(), glm::vec3(0.75f, 2, 0)), 0.f, 1e-5f) << "on the path, whatever the parent";
    EXPECT_GT(w.t.Forward().x, 0.999f);

    // Reversing turns the ratio r into 1 − r. Play starts the timer again from 0, so the next
    // quarter second gives 0.75 and x = 3 · 0.75 = 2.25.
    m->m_reversed = true;
    m->Play();
    w.rt.StepFor(0.25f);
    EXPECT_NEAR(w.t.Position().x, 2.25f, 1e-5f) << "reversed mirrors the ratio";
    // Stop(true) goes back to the beginning of the path even while m_reversed is set, and also
    // undoes the turn along it.
    m->Stop(true);
    EXPECT_NEAR(glm::distance(w.t.Position(), glm::vec3(0, 2, 0)), 0.f, 1e-5f);
    EXPECT_EQ(w.t.LocalRotation(), glm::quat(1, 0, 0, 0));
}

// Writing the spline's GetPoint into the target's local position lands on the drawn path only when
// the target's parent space is the space GetPoint answers in: the target a child of the path's
// object (local path), or an unparented target of a world-space path. Anywhere else (a path
// authored beside its mover, both under a level root that is placed end to end) the mover runs a
// copy of the path shifted by the offset between the two spaces. The world form is on the path in
// every arrangement, and where the local form is right the two write the same local position.
TEST(PatternMovement, ASplineMoverIsOnTheDrawnPathWhereverItsParentIs) {
    enum class Parent { PATH, NONE, LEVEL_ROOT };
    const struct {
        const char* name;
        Parent parent;
        bool worldPath;
        bool localFormOnPath;  // whether GetPoint written as the local position would be on the path
    } cases[] = {
        {"child of the path's object", Parent::PATH, false, true},
        {"no parent, world-space path", Parent::NONE, true, true},
        {"no parent, local path on a placed object", Parent::NONE, false, false},
        {"beside the path under a placed level root", Parent::LEVEL_ROOT, false, false},
        {"under a placed level root, world-space path", Parent::LEVEL_ROOT, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        engine::SceneObject* root = w.rt.CreateObject("Level Root");
        root->GetTransform().SetPosition({0, 0, 120});
        engine::SceneObject* path = w.rt.CreateObject("Path", &root->GetTransform());
        path->GetTransform().SetLocalPosition({3, 1, 2});
        path->GetTransform().SetLocalEulerAngles({0, 90, 0});
        auto* spline = path->AddComponent<OVGameplay::Spline>();
        spline->m_isInWorldSpace = c.worldPath;
        spline->SetPoints({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
        engine::Transform* parent = c.parent == Parent::PATH ? &path->GetTransform()
                                    : c.parent == Parent::LEVEL_ROOT ? &root->GetTransform()
                                                                     : nullptr;
        w.object->GetTransform().SetParent(parent, false);

        PatternMovement* m = w.Move(Kind::SPLINE, 1.f);
        m->m_spline = engine::Ref<OVGameplay::Spline>(spline);
        m->Play();
        w.rt.StepFor(0.4f);
        const glm::vec3 drawn = spline->GetWorldPoint(0.4f);
        EXPECT_LT(glm::distance(w.t.Position(), drawn), 1e-4f) << "off the drawn path";

        const glm::vec3 local = spline->GetPoint(0.4f);
        const glm::vec3 localForm = parent ? parent->TransformPoint(local) : local;
        EXPECT_EQ(glm::distance(localForm, drawn) < 1e-4f, c.localFormOnPath);
        if (c.localFormOnPath) {
            EXPECT_LT(glm::distance(w.t.LocalPosition(), local), 1e-4f) << "where the local form is right, the same";
        }
    }
}

TEST(PatternDrawer, DrawsEachPositionMoveWhereItIs) {
    World w;
    engine::SceneObject* parent = w.rt.CreateObject("Parent");
    parent->GetTransform().SetPosition({0, 10, 0});
    w.object->GetTransform().SetParent(&parent->GetTransform(), false);
    w.Move(Kind::POSITION, 1.f, {0, 0, 0}, {2, 0, 0});
    w.Move(Kind::ROTATION, 1.f);
    w.Move(Kind::POSITION, 1.f, {0, 1, 0}, {0, 3, 0});
    w.object->AddComponent<OVGameplay::PatternDrawer>();
    w.rt.Step();
    const auto lines = w.object->GetComponentsInChildren<engine::LineRenderer>();
    // Two lines for three movements: the rotation in the middle gets none, and the position moves
    // keep their order.
    ASSERT_EQ(lines.size(), 2u);
    // The ends are given in the parent's space, and the parent stands at y = 10, so the world line
    // from {0, 0, 0} to {2, 0, 0} is drawn at height 10.
    EXPECT_EQ(lines[0]->m_positions, (std::vector<glm::vec3>{{0, 10, 0}, {2, 10, 0}}));
    EXPECT_EQ(lines[1]->m_positions, (std::vector<glm::vec3>{{0, 11, 0}, {0, 13, 0}}));
}
