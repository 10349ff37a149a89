// Motion routines: the step rule frame by frame, clamping, rotation endings, zero durations,
// waits, colour targets and targets destroyed mid-motion.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "framework/core/RoutineRunner.h"
#include "framework/gameplay/motion/AutoExtensions.h"
#include "framework/gameplay/motion/MotionRoutines.h"

using OVGameplay::MotionRoutines;
using OVGameplay::OVEase;
using Type = OVEase::Type;

namespace {

// An empty component for routines to be started on; it does nothing itself, so any movement a test
// sees comes from the routine.
struct Host : engine::Component {};

// The members are built in the order they are declared, so rt has to stay first: object comes from
// it, and host and t come from object. t refers to the transform of object, so nothing may read it
// once a test has destroyed object.
struct World {
    engine::Runtime rt;
    engine::SceneObject* object = rt.CreateObject("Mover");
    Host* host = object->AddComponent<Host>();
    engine::Transform& t = object->GetTransform();

    explicit World(float frame = 1.f / 60.f) {
        rt.StepFor(frame);  // so the first step, run at the start, sees one frame's time
    }
};

// The angle between two rotations is 2·acos of the quaternions' dot product: 90° apart gives a dot
// of 0.7071, an acos of 45° and so 90°. abs is there because q and −q are the same rotation, and
// min because rounding can push the dot just above 1, where acos is not a number.
float AngleTo(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

}  // namespace

TEST(MotionRoutines, StepRuleAt60FramesPerSecond) {
    World w;
    int calls = 0;
    std::vector<float> xs;
    std::vector<int> callsSeen;
    // StartRoutine runs the first step at once, so the sample taken right after it already reads
    // 1, not 0. Sample k therefore shows the position after k + 1 steps, and 60 units in 1 s make
    // each step one unit.
    w.host->StartRoutine(MotionRoutines::MoveTo(&w.t, {0, 0, 0}, {60, 0, 0}, 1.f, Type::LINEAR, [&] { ++calls; }));
    xs.push_back(w.t.Position().x);
    callsSeen.push_back(calls);
    // Runs on past sample 61, where the callback comes, so that a second callback or a later write
    // would still be noticed.
    for (int frame = 0; frame < 64; ++frame) {
        w.rt.Step();
        xs.push_back(w.t.Position().x);
        callsSeen.push_back(calls);
    }
    // Sixty steps of 1/60 s add up to 0.9999997 s in float, which is not past the duration: a
    // 61st step runs at the clamped fraction 1, and the frame after it writes the target and calls back.
    for (int k = 0; k < 60; ++k) EXPECT_NEAR(xs[static_cast<size_t>(k)], static_cast<float>(k + 1), 1e-3f) << k;
    EXPECT_EQ(xs[60], 60.f);
    EXPECT_EQ(callsSeen[60], 0);
    EXPECT_EQ(xs[61], 60.f);
    EXPECT_EQ(callsSeen[61], 1);
    EXPECT_EQ(calls, 1);
    // A finished routine must also leave the runtime's list, not just stop moving its target.
    EXPECT_EQ(w.rt.RoutineCount(), 0u);
}

TEST(MotionRoutines, ClampKeepsAnOvershootingEaseInsideAndEitherWayEndsOnTheTarget) {
    for (bool clamp : {true, false}) {
        World w;
        float highest = 0.f;
        // OUT_BACK rises above 1 before it settles: at half time it is about 1.088, which puts x
        // near 10.88 when the value is not clamped. That is why the limit of 10.5 below tells the
        // two settings apart.
        w.host->StartRoutine(MotionRoutines::MoveToLocal(&w.t, {0, 0, 0}, {10, 0, 0}, 0.5f, Type::OUT_BACK, nullptr, clamp));
        for (int i = 0; i < 40; ++i) {
            highest = std::max(highest, w.t.LocalPosition().x);
            w.rt.Step();
        }
        if (clamp) EXPECT_LE(highest, 10.f);
        else EXPECT_GT(highest, 10.5f);
        // An exact comparison is possible because the end writes the target itself, not a value
        // computed through the ease.
        EXPECT_EQ(w.t.LocalPosition(), glm::vec3(10, 0, 0)) << clamp;
    }
}

TEST(MotionRoutines, ScaleAndValueRoutinesFollowTheSameRule) {
    World w;
    std::vector<float> values;
    int done = 0;
    w.host->StartRoutine(MotionRoutines::ScaleTo(&w.t, glm::vec3(1), glm::vec3(3), 0.25f, Type::IN_QUAD));
    w.host->StartRoutine(MotionRoutines::LerpFloat(0.f, 10.f, 0.25f, [&](float v) { values.push_back(v); }, [&] { ++done; }));
    // Thirty frames are 0.5 s, twice the duration, so both routines have written their end and
    // finished.
    w.rt.RunFrames(30);
    EXPECT_EQ(w.t.LocalScale(), glm::vec3(3));
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 10.f) << "the last report is the end value when clamped";
    EXPECT_EQ(done, 1);

    // Unclamped, the fraction above 1 of the last step shows: 0.3 s frames report 3, 6, 9, 12.
    World slow(0.3f);
    // The second routine reports into the same vector, so the first one's reports have to go
    // before the count below.
    values.clear();
    slow.host->StartRoutine(MotionRoutines::LerpFloat(0.f, 10.f, 1.f, [&](float v) { values.push_back(v); }, nullptr, Type::LINEAR, false));
    // The first step ran at the start with 0.3, and three of these frames bring 0.6, 0.9 and 1.2.
    // The next frame finds 1.2 past the duration and ends without a report, which is why exactly
    // four values are expected.
    for (int i = 0; i < 6; ++i) slow.rt.StepFor(0.3f);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values.back(), 12.f, 1e-4f);
}

TEST(MotionRoutines, RotateToEndsOnItsTargetForEveryEaseWhenClamped) {
    // Past the end IN_CIRC is not a number and the bounce and elastic curves land off 1; the
    // fraction is clamped before the ease, so every one of them ends on the target.
    struct Timing {
        // The three timings end differently: 1 s is about sixty small steps, 0.25 s is 7.5 frames
        // and so never a whole number of them, and 0.5 s in 0.3 s frames goes from a fraction of
        // 0.6 straight to 1.2.
        float duration, frame;
    } timings[] = {{1.f, 1.f / 60.f}, {0.25f, 1.f / 30.f}, {0.5f, 0.3f}};
    const glm::vec3 target{0.f, 90.f, 30.f};
    for (Type type : {Type::IN_CIRC, Type::IN_BOUNCE, Type::IN_ELASTIC, Type::OUT_ELASTIC, Type::IN_OUT_BACK}) {
        for (const Timing& timing : timings) {
            for (bool local : {false, true}) {
                // The world gets the frame length of this timing because the first step, run
                // inside StartRoutine, uses the time of the frame before it.
                World w(timing.frame);
                int calls = 0;
                // The object has no parent, so the local and the world form must reach the same
                // world rotation and can share one check.
                auto routine = local ? MotionRoutines::RotateToLocal(&w.t, target, timing.duration, type, [&] { ++calls; })
                                     : MotionRoutines::RotateTo(&w.t, target, timing.duration, type, [&] { ++calls; });
                w.host->StartRoutine(std::move(routine));
                for (int i = 0; i < 80; ++i) {
                    const glm::quat q = w.t.Rotation();
                    // This has to be checked on its own, since AngleTo would hide it:
                    // std::min(1.f, nan) returns 1, which comes out as an angle of 0°.
                    ASSERT_FALSE(std::isnan(q.w) || std::isnan(q.x)) << OVEase::Name(type) << " frame " << i;
                    w.rt.StepFor(timing.frame);
                }
                EXPECT_LT(AngleTo(w.t.Rotation(), engine::EulerToQuat(target)), 0.05f)
                    << OVEase::Name(type) << " over " << timing.duration << " s in " << timing.frame << " s frames";
                EXPECT_EQ(calls, 1);
            }
        }
    }
}

TEST(MotionRoutines, RotateToWithoutDurationEndsInItsFirstStep) {
    World w;
    int calls = 0;
    w.host->StartRoutine(MotionRoutines::RotateTo(&w.t, {0, 0, 45}, 0.f, Type::LINEAR, [&] { ++calls; }));
    // No frame has run since StartRoutine, so the rotation and its callback both happened inside
    // that call.
    EXPECT_EQ(calls, 1);
    EXPECT_LT(AngleTo(w.t.Rotation(), engine::EulerToQuat({0, 0, 45})), 1e-3f);
}

TEST(MotionRoutines, RotateBySpeedTwoTakesHalfASecond) {
    World w;
    int calls = 0, frames = 0;
    // The third argument is a speed, not a duration: the fraction grows by 2 per second and is
    // full after 0.5 s, or 30 frames of 1/60 s. Rounding can cost one step more or less, hence the
    // tolerance of 1.
    w.host->StartRoutine(MotionRoutines::Rotate(&w.t, {0, 180, 0}, 2.f, Type::LINEAR, [&] { ++calls; }));
    // The limit of 100 frames keeps the test from hanging if the callback never comes.
    while (calls == 0 && frames < 100) {
        w.rt.Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_LT(AngleTo(w.t.Rotation(), engine::EulerToQuat({0, 180, 0})), 1e-3f);
}

TEST(MotionRoutines, ZeroDurationWhileTimeStandsStillWritesTheEndNotNaN) {
    // Time scale 0 makes every frame 0 s long; 0 ÷ 0 would be written as a nan position.
    for (bool clamp : {true, false}) {
        World w;
        w.rt.GetTime().timeScale = 0.f;
        // The constructor left a frame of 1/60 s behind. This step replaces it with one of 0 s, so
        // that the first step inside StartRoutine really sees no time passing.
        w.rt.Step();
        std::vector<float> values;
        w.host->StartRoutine(MotionRoutines::MoveTo(&w.t, {0, 0, 0}, {4, 0, 0}, 0.f, Type::LINEAR, nullptr, clamp));
        w.host->StartRoutine(MotionRoutines::LerpFloat(0.f, 10.f, 0.f, [&](float v) { values.push_back(v); }, nullptr, Type::LINEAR, clamp));
        w.host->StartRoutine(MotionRoutines::ScaleTo(&w.t, glm::vec3(1), glm::vec3(2), 0.f, Type::IN_CIRC, nullptr, clamp));
        // The checks come before the step, so the first round looks at what StartRoutine alone has
        // written.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.t.Position(), glm::vec3(4, 0, 0)) << clamp << " frame " << i;
            EXPECT_EQ(w.t.LocalScale(), glm::vec3(2)) << clamp << " frame " << i;
            w.rt.Step();
        }
        // A nan among the reports would fail here, because it equals nothing, not even itself.
        for (float v : values) EXPECT_EQ(v, 10.f) << clamp;
    }
}

TEST(MotionRoutines, WaitsCountFramesGameTimeAndRealTime) {
    World w;
    int64_t waitedAt = -1, zeroAt = -1, start = engine::Time::FrameCount();
    w.host->StartRoutine(MotionRoutines::WaitFrames(3, [&] { waitedAt = engine::Time::FrameCount(); }));
    w.host->StartRoutine(MotionRoutines::WaitFrames(0, [&] { zeroAt = engine::Time::FrameCount(); }));
    // Waiting for 0 frames calls back inside StartRoutine, before any frame has run.
    EXPECT_EQ(zeroAt, start);
    w.rt.RunFrames(5);
    EXPECT_EQ(waitedAt, start + 3);

    // At half speed a game-time second takes two real seconds; a real-time one does not.
    w.rt.GetTime().timeScale = 0.5f;
    double gameAt = -1, realAt = -1;
    const double t0 = engine::Time::RealtimeSinceStartup();
    w.host->StartRoutine(MotionRoutines::Delay(1.f, [&] { gameAt = engine::Time::RealtimeSinceStartup() - t0; }));
    w.host->StartRoutine(MotionRoutines::DelayRealTime(1.f, [&] { realAt = engine::Time::RealtimeSinceStartup() - t0; }));
    // 150 frames are 2.5 s of real time but only 1.25 s of game time at half speed, enough for
    // both one-second waits to end.
    w.rt.RunFrames(150);
    EXPECT_NEAR(gameAt, 2.0, 0.05);
    EXPECT_NEAR(realAt, 1.0, 0.05);

    bool endOfFrame = false;
    w.host->StartRoutine(MotionRoutines::WaitForEndOfFrame([&] { endOfFrame = true; }));
    w.rt.Step();
    EXPECT_TRUE(endOfFrame);

    // The exception comes from the call that makes the routine, so a missing callback shows up at
    // the caller and not some frames later. The motion routines differ: they accept nullptr for
    // their callback.
    EXPECT_THROW(MotionRoutines::Delay(1.f, nullptr), std::invalid_argument);
    EXPECT_THROW(MotionRoutines::WaitFrames(1, nullptr), std::invalid_argument);
}

TEST(MotionRoutines, AlphaKeepsTheColourItHadAtTheCall) {
    World w;
    auto* image = w.object->AddComponent<engine::ui::Image>();
    image->m_color = {0.2f, 0.4f, 0.6f, 1.f};
    w.host->StartRoutine(MotionRoutines::LerpAlpha(image, 1.f, 0.f, 0.5f));
    w.rt.Step();
    image->m_color = {1.f, 0.f, 0.f, 1.f};  // someone else's change is overwritten by the fade
    w.rt.RunFrames(40);
    EXPECT_EQ(image->m_color, glm::vec4(0.2f, 0.4f, 0.6f, 0.f));

    // The renderer form fades the renderer's own copy, not the shared material.
    auto shared = engine::Material::Create({1.f, 1.f, 1.f, 1.f});
    auto* renderer = w.object->AddComponent<engine::MeshRenderer>(shared);
    w.host->StartRoutine(MotionRoutines::LerpRendererColour(renderer, {1, 1, 1, 1}, {0, 0, 1, 1}, 0.2f));
    w.rt.RunFrames(20);
    // By now the renderer's SharedMaterial() is its own faded copy, while the material it was
    // created with is still white.
    EXPECT_EQ(renderer->SharedMaterial()->m_color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(shared->m_color, glm::vec4(1.f));
}

TEST(MotionRoutines, CurveOverloadsFollowTheCurveTheyHold) {
    World w;
    auto curve = std::make_shared<engine::AnimationCurve>();
    curve->interpolation = engine::CurveInterpolation::Step;
    // With Step interpolation the curve is 0 until half time and 1 from there on, so the target
    // jumps from 0 to 8 and takes no value in between.
    curve->keys = {{0.f, 0.f}, {0.5f, 1.f}};
    w.host->StartRoutine(MotionRoutines::MoveTo(&w.t, {0, 0, 0}, {8, 0, 0}, 1.f, OVGameplay::EaseCurve(curve)));
    curve.reset();  // the routine holds it
    w.rt.RunFrames(20);
    EXPECT_EQ(w.t.Position().x, 0.f);
    // After 40 frames about 0.68 s of the 1 s have passed. The motion is still running, so the 8
    // read next comes from the curve and not from the final write.
    w.rt.RunFrames(20);
    EXPECT_EQ(w.t.Position().x, 8.f);
}

TEST(MotionRoutines, ATargetDestroyedMidMotionEndsItsRoutineQuietly) {
    World w;
    auto* image = w.object->AddComponent<engine::ui::Image>();
    auto* group = w.object->AddComponent<engine::ui::CanvasGroup>();
    int calls = 0;
    auto count = [&] { ++calls; };
    // The Auto forms are given no host component, so each routine has to end because its own
    // target is gone. One counter serves them all and has to stay at 0.
    std::vector<engine::RoutineHandle> handles = {
        AutoExtensions::AutoMoveTo(&w.t, {0, 0, 0}, {1, 0, 0}, 1.f, Type::LINEAR, count),
        AutoExtensions::AutoScaleTo(&w.t, glm::vec3(1), glm::vec3(2), 1.f, Type::LINEAR, count),
        AutoExtensions::AutoRotateTo(&w.t, {0, 90, 0}, 1.f, Type::LINEAR, count),
        AutoExtensions::AutoRotate(&w.t, {0, 90, 0}, 1.f, Type::LINEAR, count),
        AutoExtensions::AutoLerpColourTo(image, glm::vec4(1), glm::vec4(0), 1.f, Type::LINEAR, count),
        AutoExtensions::AutoLerpAlphaTo(group, 1.f, 0.f, 1.f, Type::LINEAR, count),
    };
    // Without this check, a routine that was never started could pass the test for not running
    // further down.
    for (const auto& h : handles) ASSERT_FALSE(h.Empty());
    w.rt.RunFrames(10);
    w.rt.Destroy(w.object);
    w.rt.RunFrames(3);
    for (const auto& h : handles) EXPECT_FALSE(h.Running());
    EXPECT_EQ(calls, 0);

    // A value routine has no target and runs to its end on the runner.
    float last = 0.f;
    // The lambda writes to a local variable, so the routine has to end before the test returns:
    // 0.1 s fits well into the 10 frames that follow.
    AutoExtensions::AutoLerpTo(0.f, 1.f, 0.1f, [&](float v) { last = v; }, count);
    w.rt.RunFrames(10);
    EXPECT_EQ(last, 1.f);
    EXPECT_EQ(calls, 1);
}
