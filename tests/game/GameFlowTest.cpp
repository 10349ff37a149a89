// Game states and the camera rig, built the way the game scene builds them.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"
#include "support/PlainLevelLoop.h"

namespace {

// Records each broadcast state together with the camera that was current at that moment, which
// lets a test prove the order of camera switch and broadcast. The event is static and outlives the
// component, so OnDestroy must remove the handler or the event would later call into a destroyed
// object.
struct StateListener : engine::Component {
    std::vector<GameStates> seen;
    std::vector<engine::VirtualCamera*> cameraAtBroadcast;
    void OnCreate() override { GameplayEvents::GameStateChangedEvent.Add(this, &StateListener::Gameplay_GameStateChangedEvent); }
    void OnDestroy() override { GameplayEvents::GameStateChangedEvent.Remove(this, &StateListener::Gameplay_GameStateChangedEvent); }
    void Gameplay_GameStateChangedEvent(GameStates s) {
        seen.push_back(s);
        // Pushed together with the state, so the same index in both vectors belongs to one
        // broadcast.
        cameraAtBroadcast.push_back(CameraManager::Instance()->CurrentCamera());
    }
};

// Runs the real game start for each test and hands out the managers it creates. The raw pointers
// do not own anything: they are set in SetUp and are good only while rt lives.
class GameFlow : public ::testing::Test {
protected:
    void SetUp() override {
        content::StartGame(rt);
        rt.Step();
        states = GameStateManager::Instance();
        cameras = CameraManager::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers without checking them.
        ASSERT_TRUE(states && cameras);
        // Added after the start, so it holds only the states a test sets itself; the exact list
        // compared in the camera test depends on that.
        listener = rt.CreateObject("listener")->AddComponent<StateListener>();
    }
    static engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.contentDir = content::ContentDir();
        return o;
    }
    // Members are built in this order and destroyed in reverse, so this one is in place before the
    // runtime starts and is still there when it goes.
    testsupport::PlainLevelLoop plain;  // before the runtime: the plain loop
    engine::Runtime rt{Options()};
    GameStateManager* states = nullptr;
    CameraManager* cameras = nullptr;
    StateListener* listener = nullptr;
};

TEST_F(GameFlow, StartsInIntroWithTheHeatingCameraLive) {
    EXPECT_EQ(states->CurrentState(), GameStates::INTRO);
    EXPECT_EQ(cameras->CurrentCamera(), cameras->m_knifeHeatingCamera.Get());
    EXPECT_EQ(cameras->m_knifeHeatingCamera->Priority(), CameraManager::ACTIVE_CAMERA_PRIORITY);
    EXPECT_EQ(cameras->m_sunsetCamera->Priority(), CameraManager::INACTIVE_CAMERA_PRIORITY);
    // CurrentCamera() and the priorities are the manager's side; the brain's live camera is what
    // is really shown, and it is read after a further frame.
    rt.Step();
    auto* brain = rt.FindObjectOfType<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->LiveCamera(), cameras->m_knifeHeatingCamera.Get());
}

TEST_F(GameFlow, EachStateSelectsItsCameraBeforeTheBroadcast) {
    struct Case {
        GameStates state;
        engine::VirtualCamera* expected;  // nullptr: unchanged
    };
    auto* heating = cameras->m_knifeHeatingCamera.Get();
    auto* sunset = cameras->m_sunsetCamera.Get();
    auto* complete = cameras->m_levelCompleteCamera.Get();
    // INTRO comes after SUNSET to show that it selects no camera: the sunset one stays. SUNSET
    // appears twice to cover setting the state that already holds.
    for (Case c : {Case{GameStates::KNIFE_HEATING, heating}, Case{GameStates::SUNSET, sunset},
                   Case{GameStates::SUNSET, sunset}, Case{GameStates::INTRO, sunset},
                   Case{GameStates::FINISHED, complete}}) {
        states->SetState(c.state);
        EXPECT_EQ(states->CurrentState(), c.state);
        EXPECT_EQ(cameras->CurrentCamera(), c.expected) << GameStateName(c.state);
        // If the broadcast went out before the switch, the listener would have noted the previous
        // camera, such as the heating one at the first SUNSET.
        EXPECT_EQ(listener->cameraAtBroadcast.back(), c.expected);
    }
    EXPECT_EQ(listener->seen, (std::vector<GameStates>{GameStates::KNIFE_HEATING, GameStates::SUNSET, GameStates::SUNSET,
                                                       GameStates::INTRO, GameStates::FINISHED}))
        << "setting the current state again broadcasts it again";
    // Counts the cameras at active priority. More than one would mean that a switch raised the new
    // camera without lowering the old.
    int live = 0;
    for (auto* v : rt.FindObjectsOfType<engine::VirtualCamera>()) live += v->Priority() == CameraManager::ACTIVE_CAMERA_PRIORITY;
    EXPECT_EQ(live, 1);
}

TEST_F(GameFlow, UseCameraWithTheCurrentCameraKeepsItLive) {
    // A switch that raised the new camera and then lowered the old one would leave this camera
    // inactive, because here both are the same.
    cameras->UseCamera(cameras->m_knifeHeatingCamera.Get());
    EXPECT_EQ(cameras->m_knifeHeatingCamera->Priority(), CameraManager::ACTIVE_CAMERA_PRIORITY);
}

// The sunset shot follows the knife, so what it shows is far from where the camera was authored:
// the game-over shot must take over the shown pose, and the view must not jump.
TEST_F(GameFlow, GameOverCameraStartsWhereTheSunsetShotIs) {
    auto* sunset = cameras->m_sunsetCamera.Get();
    auto* over = cameras->m_gameoverCamera.Get();
    auto* brain = rt.FindObjectOfType<engine::CameraBrain>();
    ASSERT_TRUE(sunset && over && brain && sunset->m_follow);
    rt.RunFrames(4);  // the first level has loaded and selected the heating camera
    cameras->UseSunsetCamera();
    // Moves the root and not the followed object itself, so the whole knife goes along with the
    // point the camera follows.
    engine::Transform& knife = sunset->m_follow->GetTransform().Root()->Owner().GetTransform();
    // The knife is 10 m away, beside the track so that it meets none of the level on the way.
    knife.SetPosition(knife.Position() + glm::vec3(10.f, 0.f, 0.f));
    rt.RunFrames(60);  // past the blend: the real camera shows the sunset shot
    ASSERT_FALSE(brain->IsBlending());
    const glm::vec3 shownPos = brain->GetTransform().Position();
    const glm::quat shownRot = brain->GetTransform().Rotation();
    // Guards the test itself: if the shown and authored poses were close, the checks below could
    // pass without the shown pose being taken over.
    ASSERT_GT(glm::distance(shownPos, sunset->GetTransform().Position()), 5.f) << "the shot is not at the authored pose";

    cameras->UseGameOverCamera();
    EXPECT_EQ(cameras->CurrentCamera(), over);
    // Checked before any frame runs, so the pose must be set within UseGameOverCamera() itself.
    EXPECT_NEAR(glm::distance(over->GetTransform().Position(), shownPos), 0.f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(over->GetTransform().Rotation(), shownRot)), 1.f, 1e-5f);
    rt.Step();
    EXPECT_NEAR(glm::distance(brain->GetTransform().Position(), shownPos), 0.f, 1e-3f) << "no jump when it takes over";
}

TEST_F(GameFlow, ShakesShowTheAuthoredNoiseOnlyWhileTheyRun) {
    engine::NoisePerlin* noise = cameras->m_levelCompleteCamera->Noise();
    ASSERT_NE(noise, nullptr);
    rt.Step();
    EXPECT_EQ(noise->m_amplitudeGain, 0.f) << "authored noise is off outside shakes";
    cameras->ShakeLevelCompleteCamera();
    rt.Step();
    EXPECT_EQ(noise->m_amplitudeGain, 1.f);
    rt.RunFrames(4);  // 5 frames of 1/60 s < 0.1 s
    cameras->ShakeLevelCompleteCamera();  // restarts, does not add
    // After 5 frames about 0.083 s of the 0.1 s have run. A restart sets the timer back to 0.1,
    // where adding would give about 0.117.
    EXPECT_FLOAT_EQ(cameras->LevelCompleteNoise()->Timer(), 0.1f);
    // Six frames of 1/60 s use up the 0.1 s, yet the noise still shows, as it is switched off only
    // in a frame after the time has run out; two more frames make sure of that.
    rt.RunFrames(6);
    EXPECT_EQ(noise->m_amplitudeGain, 1.f);
    rt.RunFrames(2);
    EXPECT_EQ(noise->m_amplitudeGain, 0.f);
    EXPECT_EQ(noise->m_frequencyGain, 0.f);
}

TEST_F(GameFlow, AFrameLongerThanTheShakeEndsItAfterOneNoisyFrame) {
    engine::NoisePerlin* noise = cameras->m_sunsetCamera->Noise();
    cameras->ShakeSunsetCamera();
    // The shake's time runs out within this one frame, but the gain stays at 1 until the next, so
    // even a very short shake is seen once.
    rt.StepFor(0.25f);
    EXPECT_EQ(noise->m_amplitudeGain, 1.f);
    rt.StepFor(0.25f);
    EXPECT_EQ(noise->m_amplitudeGain, 0.f);
}

TEST_F(GameFlow, DestroyedSubscribersHearNothingAndEventsWithoutListenersAreNoOps) {
    // The game scene's knife and torch listen too; only the destroyed listener's handler goes.
    const size_t before = GameplayEvents::GameStateChangedEvent.Count();
    rt.Destroy(&listener->Owner());
    // The count is read after a step, by which time OnDestroy has taken the handler out.
    rt.Step();
    EXPECT_EQ(GameplayEvents::GameStateChangedEvent.Count(), before - 1);
    // Would call into the destroyed listener if its handler were still registered.
    states->SetState(GameStates::SUNSET);
    GameplayEvents::SendKnifeStoppedEvent();
    // Sent before the counter below is attached, so it does not add to completed.
    CPICompletedEvent::SendLevelCompleteEvent();
    int completed = 0;
    auto onComplete = [&completed] { ++completed; };
    // A lambda has no object to be known by, so the address of the counter serves as the key for
    // Remove. The handler refers to a local variable and has to be removed before the test
    // returns.
    CPICompletedEvent::CPILevelComplete.Add(&completed, onComplete);
    rt.CreateObject("cpi")->AddComponent<CPICompletedEvent>()->TriggerCompleteEvent();
    CPICompletedEvent::CPILevelComplete.Remove(&completed);
    EXPECT_EQ(completed, 1);
}

}  // namespace
