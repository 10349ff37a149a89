/*
 * Drives a timeline director through a real runtime and checks what its tracks do to the scene.
 * The fixture builds the same clip before each test; a test then starts, pauses or resumes the
 * director and lets Run advance the runtime frame by frame, because the playhead moves with those
 * frames. Results are read back from the scene objects, the playhead and the names collected in
 * fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/timeline/TimelineDirector.h"

namespace {

// A two-second clip: a mover from x 0 to x 10 (then held), a light on from 0.5 to 1.5 s, keys at
// 0, 1 and 2 s.
class TimelineTest : public ::testing::Test {
protected:
    engine::Runtime rt;
    engine::SceneObject* mover = nullptr;
    engine::SceneObject* light = nullptr;
    engine::TimelineDirector* director = nullptr;
    std::vector<std::string> fired;

    void SetUp() override {
        mover = rt.CreateObject("Mover");
        light = rt.CreateObject("Light");
        director = rt.CreateObject("Director")->AddComponent<engine::TimelineDirector>();
        director->m_duration = 2.f;
        director->m_transformTracks.push_back({&mover->GetTransform(), {{0.f, {0.f, 0.f, 0.f}}, {1.f, {10.f, 0.f, 0.f}}}});
        director->m_activationTracks.push_back({light, 0.5f, 1.5f});
        for (auto [t, name] : {std::pair{0.f, "start"}, {1.f, "middle"}, {2.f, "end"}})
            director->m_eventKeys.push_back({t, name, [this, n = std::string(name)] { fired.push_back(n); }});
    }
    void Run(float seconds) {
        // The 1e-4 slack absorbs rounding in the running sum, which could otherwise sit just under
        // the target and add one more step; Run(0.5f) makes five steps.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.1f) rt.StepFor(0.1f);
    }
    float X() const { return mover->GetTransform().LocalPosition().x; }
};

TEST_F(TimelineTest, PlayRunsEveryTrackAndFiresEachKeyOnceThenHoldsTheEnd) {
    EXPECT_FALSE(director->IsPlaying());
    director->Play();
    EXPECT_EQ(fired, (std::vector<std::string>{"start"}));
    EXPECT_FALSE(light->ActiveSelf());
    Run(0.5f);
    EXPECT_NEAR(X(), 5.f, 1e-3f);
    EXPECT_TRUE(light->ActiveSelf());
    Run(1.f);
    EXPECT_FALSE(light->ActiveSelf());
    EXPECT_NEAR(X(), 10.f, 1e-3f);
    Run(1.f);
    EXPECT_EQ(fired, (std::vector<std::string>{"start", "middle", "end"}));
    EXPECT_FALSE(director->IsPlaying());
    EXPECT_FLOAT_EQ(director->GetTime(), 2.f);

    // Playing again starts over and fires the keys again.
    director->Play();
    EXPECT_NEAR(X(), 0.f, 1e-6f);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(TimelineTest, PauseHoldsThePlayheadAndResumeContinuesFromIt) {
    director->Resume();  // nothing to resume yet
    EXPECT_FALSE(director->IsPlaying());
    director->Play();
    Run(0.3f);
    director->Pause();
    Run(1.f);
    EXPECT_NEAR(director->GetTime(), 0.3f, 1e-4f);
    director->Resume();
    Run(0.2f);
    // 0.3 s before the pause and 0.2 s after it make 0.5 s, half of the move from 0 to 10; the
    // paused second adds nothing.
    EXPECT_NEAR(X(), 5.f, 1e-3f);
}

TEST_F(TimelineTest, RunsOnScaledGameTime) {
    director->Play();
    engine::Time::SetTimeScale(0.f);
    Run(1.f);
    EXPECT_FLOAT_EQ(director->GetTime(), 0.f);
    engine::Time::SetTimeScale(0.5f);
    Run(1.f);
    // Ten 0.1 s steps at half scale give 0.5 s, short of the middle key at 1 s.
    EXPECT_NEAR(director->GetTime(), 0.5f, 1e-4f);
    EXPECT_EQ(fired, (std::vector<std::string>{"start"}));
}

}  // namespace
