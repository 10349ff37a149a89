/*
 * Checks when coroutines started on a component advance and what ends them. StartRoutine runs the
 * first step itself, and later steps run as the Runtime is stepped, until the routine returns,
 * throws, is stopped or loses its owner. The helper coroutines report through pointers to locals
 * of the test, which reads them between calls to Step or RunFrames, so a counter or frame number
 * tells in which frame a step ran.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

struct Host : engine::Component {};

engine::Routine Counter(int* steps) {
    for (;;) {
        ++*steps;
        co_await engine::NextFrame{};
    }
}

// Writes the frame only after the wait, so a test that starts from -1 can tell a routine that has
// not resumed from one that has.
engine::Routine WaitScaled(float seconds, int64_t* resumedAt) {
    co_await engine::Seconds{seconds};
    *resumedAt = engine::Time::FrameCount();
}

engine::Routine WaitReal(float seconds, int64_t* resumedAt) {
    co_await engine::RealSeconds{seconds};
    *resumedAt = engine::Time::FrameCount();
}

engine::Routine Child(std::vector<std::string>* log) {
    log->push_back("child-begin");
    co_await engine::NextFrame{};
    log->push_back("child-end");
}

engine::Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent-begin");
    co_await Child(log);
    log->push_back("parent-after-child");
    co_await engine::NextFrame{};
    log->push_back("parent-end");
}

// The yield puts the throw in a later step, inside the runtime's Step and not inside StartRoutine.
engine::Routine Throws() {
    co_await engine::NextFrame{};
    throw std::logic_error("boom");
}

class Routines : public ::testing::Test {
protected:
    engine::Runtime rt;
    // Uses rt, so it has to stay declared after it: members are initialised in declaration order.
    Host* host = rt.CreateObject("host")->AddComponent<Host>();
};

TEST_F(Routines, FirstStepRunsAtOnceThenOncePerFrame) {
    int steps = 0;
    auto h = host->StartRoutine(Counter(&steps));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(rt.IsRoutineRunning(h));
    rt.RunFrames(3);
    EXPECT_EQ(steps, 4);
    host->StopRoutine(h);
    rt.RunFrames(2);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(rt.IsRoutineRunning(h));
}

TEST_F(Routines, WaitsUseScaledOrRealTime) {
    struct Case {
        float timeScale;
        bool real;
        int64_t expectedFrame;  // frames of 1/60 s; waits of 0.25 s
    };
    // A wait of 0.25 s is 15 frames of 1/60 s; at half scale a frame adds 1/120 s, so it takes 30.
    // Real time passes even at scale 0.
    for (Case c : {Case{1.f, false, 15}, Case{0.5f, false, 30}, Case{0.5f, true, 15}, Case{0.f, true, 15}}) {
        engine::Runtime local;
        auto* h = local.CreateObject("h")->AddComponent<Host>();
        local.GetTime().timeScale = c.timeScale;
        int64_t at = -1;
        h->StartRoutine(c.real ? WaitReal(0.25f, &at) : WaitScaled(0.25f, &at));
        local.RunFrames(40);
        EXPECT_EQ(at, c.expectedFrame) << "scale " << c.timeScale << (c.real ? " real" : " scaled");
    }
}

TEST_F(Routines, ZeroWaitStillYieldsAFrame) {
    int64_t at = -1;
    host->StartRoutine(WaitScaled(0.f, &at));
    EXPECT_EQ(at, -1);
    rt.Step();
    EXPECT_EQ(at, 1);
}

TEST_F(Routines, NestedRoutineRunsItsFirstStepImmediatelyAndResumesTheParent) {
    std::vector<std::string> log;
    auto h = host->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    rt.Step();
    // The child's end and the parent's next line share one step: returning from a nested routine
    // costs no extra frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after-child"}));
    rt.Step();
    EXPECT_EQ(log.back(), "parent-end");
    EXPECT_FALSE(rt.IsRoutineRunning(h));
    EXPECT_EQ(rt.RoutineCount(), 0u);
}

TEST_F(Routines, EndWithTheirOwnerWithoutRunningTheRest) {
    std::vector<std::string> log;
    host->StartRoutine(Parent(&log));
    int steps = 0;
    host->StartRoutine(Counter(&steps));
    rt.Destroy(&host->Owner());
    rt.Step();
    rt.RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after-child"}))
        << "resumed in the frame of the destroy (before the end of frame), then never again";
    EXPECT_EQ(rt.RoutineCount(), 0u);
}

TEST_F(Routines, DeactivatingTheObjectStopsThemAndInactiveObjectsCannotStartThem) {
    int steps = 0;
    host->StartRoutine(Counter(&steps));
    host->Owner().SetActive(false);
    host->Owner().SetActive(true);
    rt.RunFrames(2);
    // Still the one step from StartRoutine: activating the object again does not revive the
    // routine.
    EXPECT_EQ(steps, 1);
    host->Owner().SetActive(false);
    EXPECT_TRUE(host->StartRoutine(Counter(&steps)).Empty());
}

TEST_F(Routines, ARoutineMayStopItself) {
    struct Self : engine::Component {
        engine::RoutineHandle handle;
        int steps = 0;
        engine::Routine Run() {
            for (;;) {
                // The first step runs before StartRoutine has returned, so the handle is set from
                // the second step on and the third finds it filled. The body still runs on to its
                // co_await, where it stays.
                if (++steps == 3) StopRoutine(handle);
                co_await engine::NextFrame{};
            }
        }
    };
    auto* s = rt.CreateObject("s")->AddComponent<Self>();
    s->handle = s->StartRoutine(s->Run());
    rt.RunFrames(5);
    EXPECT_EQ(s->steps, 3);
    EXPECT_EQ(rt.RoutineCount(), 0u);
}

// A later step that throws ends that routine only: the error is logged with its owner, the others
// and the frame go on.
TEST_F(Routines, AnErrorInALaterStepEndsThatRoutineAndIsLogged) {
    engine::LogCapture log;
    int ticks = 0;
    auto counting = [](int* t) -> engine::Routine {
        for (;;) {
            ++*t;
            co_await engine::NextFrame{};
        }
    };
    host->StartRoutine(Throws());
    host->StartRoutine(counting(&ticks));
    EXPECT_NO_THROW(rt.Step());
    EXPECT_EQ(rt.RoutineCount(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a routine of 'host'")) << "the owner is named";
    EXPECT_TRUE(log.Contains("boom"));
    rt.RunFrames(2);
    // One step at the start, one in Step and two in RunFrames: the failure beside it cost no tick.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(Routines, WaitUntilChecksFromTheNextFrame) {
    bool flag = false;
    int64_t at = -1;
    auto routine = [](bool* f, int64_t* a) -> engine::Routine {
        co_await engine::WaitUntil{[f] { return *f; }};
        *a = engine::Time::FrameCount();
    };
    host->StartRoutine(routine(&flag, &at));
    rt.RunFrames(3);
    flag = true;
    rt.Step();
    // Frames 1 to 3 see false; the flag set after them is noticed in frame 4.
    EXPECT_EQ(at, 4);
}

}  // namespace
