// The level loop end to end: headless, on a fixed step, driven by pointer input on the screens.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/levels/LevelScenes.h"
#include "engine/core/Log.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "framework/gameplay/scenes/SceneHandler.h"
#include "framework/ui/ScreenManager.h"
#include "game/knife/AutoplayBot.h"
#include "game/flow/CameraManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/SceneController.h"
#include "support/PlainLevelLoop.h"
#include "support/TempDir.h"

namespace {

// Records every state broadcast and every animation the transition plays.
struct Probe : engine::Component {
    // Holds only what is broadcast after the probe was created, so the first level's start-up is
    // not in it.
    std::vector<GameStates> states;
    std::vector<std::string> transitions;
    void OnCreate() override { GameplayEvents::GameStateChangedEvent.Add(this, &Probe::OnState); }
    void OnDestroy() override { GameplayEvents::GameStateChangedEvent.Remove(this, &Probe::OnState); }
    void OnState(GameStates s) { states.push_back(s); }
    // Samples the animation once per frame and stores a name only when it differs from the last
    // one. An animation that runs for many frames gives one entry, and the same one played twice
    // in a row also gives one.
    void OnLateUpdate() override {
        // The probe runs every frame, also in those where no controller or transition is there;
        // such frames are skipped.
        auto* controller = SceneController::InstanceIfExists();
        LevelTransition* t = controller ? controller->m_transition.Get() : nullptr;
        if (!t || !t->GetAnimator()) return;
        std::string current = t->GetAnimator()->GetCurrentAnim();
        if (transitions.empty() || transitions.back() != current) transitions.push_back(current);
    }
};

class LevelLoop : public ::testing::TestWithParam<bool> {
protected:
    engine::RuntimeOptions Options() const {
        engine::RuntimeOptions o;
        o.dataDir = dir.Path();
        o.contentDir = content::ContentDir();
        return o;
    }
    void Boot(engine::Runtime& rt) {
        content::StartGame(rt);
        rt.RunFrames(3);
        ASSERT_NE(SceneController::InstanceIfExists(), nullptr);
        SceneController::Instance()->m_useTransition = GetParam();
        probe = rt.CreateObject("probe")->AddComponent<Probe>();
    }
    static OVUserInterface::Screen* Current() { return OVUserInterface::ScreenManager::Instance()->GetCurrentScreen(); }
    testsupport::PlainLevelLoop plain;  // the runtimes these tests start play the plain level loop
    testsupport::TempDir dir;
    Probe* probe = nullptr;
};

TEST_P(LevelLoop, CompleteThenFailThenRestartContinuesAtTheSavedLevel) {
    {
        engine::Runtime rt(Options());
        Boot(rt);
        AutoplayBot bot(rt, 0.8f, 1);
        ASSERT_TRUE(bot.WaitForScreen("StartScreen", 200));
        EXPECT_EQ(GameStateManager::Instance()->CurrentState(), GameStates::INTRO);
        EXPECT_EQ(CameraManager::Instance()->CurrentCamera(), CameraManager::Instance()->m_knifeHeatingCamera.Get());
        EXPECT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 0);
        EXPECT_NE(GameManager::Instance()->Start(), nullptr) << "the level's root registered its markers";
        EXPECT_GT(GameManager::Instance()->GetLevelDistance(), 5.f);

        // Start: heating state and the game screen in the same frame.
        ASSERT_TRUE(bot.TapButton("PLAY Button"));
        EXPECT_EQ(GameStateManager::Instance()->CurrentState(), GameStates::KNIFE_HEATING);
        EXPECT_NE(dynamic_cast<GameScreen*>(Current()), nullptr);

        bot.Heat();
        ASSERT_TRUE(bot.TapButton("GO! Button"));
        EXPECT_EQ(GameStateManager::Instance()->CurrentState(), GameStates::SUNSET);
        EXPECT_EQ(CameraManager::Instance()->CurrentCamera(), CameraManager::Instance()->m_sunsetCamera.Get());
        ASSERT_TRUE(bot.WaitForScreen("LevelCompleteScreen", 600));
        EXPECT_EQ(GameStateManager::Instance()->CurrentState(), GameStates::FINISHED);
        EXPECT_EQ(CameraManager::Instance()->CurrentCamera(), CameraManager::Instance()->m_levelCompleteCamera.Get());

        int completed = 0;
        auto onComplete = [&completed] { ++completed; };
        GameplayEvents::LevelComplete.Add(&completed, onComplete);
        ASSERT_TRUE(bot.TapButton("NEXT Button"));
        if (!GetParam()) {
            EXPECT_EQ(completed, 1) << "without a transition the level is left in the same frame";
            EXPECT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 1);
        }
        ASSERT_TRUE(bot.WaitForScreen("StartScreen", 600));
        GameplayEvents::LevelComplete.Remove(&completed);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 1) << "advanced before the next level was read";
        const auto& names = OVGameplay::SceneHandler::Instance()->LoadedSceneNames();
        ASSERT_EQ(names.count(1), 1u);
        EXPECT_NE(std::find(names.at(1).begin(), names.at(1).end(), "Level02"), names.at(1).end()) << "the second level is loaded";
        EXPECT_EQ(CameraManager::Instance()->CurrentCamera(), CameraManager::Instance()->m_knifeHeatingCamera.Get());

        // Fail: too little heat, so the knife runs out of travel; the same level comes back.
        ASSERT_TRUE(bot.TapButton("PLAY Button"));
        ASSERT_TRUE(bot.TapButton("GO! Button"));
        ASSERT_TRUE(bot.WaitForScreen("GameOverScreen", 600));
        EXPECT_EQ(GameStateManager::Instance()->CurrentState(), GameStates::SUNSET) << "game over is not a state";
        EXPECT_EQ(CameraManager::Instance()->CurrentCamera(), CameraManager::Instance()->m_gameoverCamera.Get());
        ASSERT_TRUE(bot.TapButton("TRY AGAIN Button"));
        ASSERT_TRUE(bot.WaitForScreen("StartScreen", 600));
        EXPECT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 1);
        rt.RunFrames(2);

        std::vector<GameStates> expected{GameStates::KNIFE_HEATING, GameStates::SUNSET, GameStates::FINISHED,
                                         GameStates::INTRO,         GameStates::KNIFE_HEATING, GameStates::SUNSET,
                                         GameStates::INTRO};
        EXPECT_EQ(probe->states, expected);
        if (GetParam()) {
            // Idle at first (no "Outro" for the first level), then Intro/Outro around each change.
            std::vector<std::string> t{"Idle", "Intro", "Outro", "Intro", "Outro"};
            EXPECT_EQ(probe->transitions, t);
        } else {
            EXPECT_EQ(probe->transitions, std::vector<std::string>{"Idle"});
        }
        rt.Quit();
    }
    {
        // A fresh run of the game continues where the saved progress says.
        engine::Runtime rt(Options());
        content::StartGame(rt);
        AutoplayBot bot(rt, 0.8f, 1);
        ASSERT_TRUE(bot.WaitForScreen("StartScreen", 200));
        EXPECT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 1);
    }
}

// The unused failing path: the same level comes back, without the game-over event and without the
// covering transition.
TEST_P(LevelLoop, FailedScenarioReloadsTheLevelQuietly) {
    engine::Runtime rt(Options());
    Boot(rt);
    AutoplayBot bot(rt, 0.8f, 1);
    ASSERT_TRUE(bot.WaitForScreen("StartScreen", 200));
    int gameOvers = 0, completes = 0;
    // Each counter's address is the key for its handler. Both are removed below before the
    // counters go out of scope.
    GameplayEvents::GameOver.Add(&gameOvers, [&gameOvers] { ++gameOvers; });
    GameplayEvents::LevelComplete.Add(&completes, [&completes] { ++completes; });
    // Drops what was recorded so far, so that the comparison below sees the reload's broadcasts
    // alone.
    probe->states.clear();
    SceneController::Instance()->FailedScenario();
    EXPECT_EQ(GameManager::Instance()->Start(), nullptr) << "the markers are forgotten at once";
    // Ten frames are enough in both variants, since no covering animation has to finish before the
    // level is reloaded.
    rt.RunFrames(10);
    GameplayEvents::GameOver.Remove(&gameOvers);
    GameplayEvents::LevelComplete.Remove(&completes);
    EXPECT_EQ(gameOvers, 0);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 0);
    EXPECT_NE(GameManager::Instance()->Start(), nullptr) << "the reloaded level registered again";
    EXPECT_EQ(probe->states, std::vector<GameStates>{GameStates::INTRO});
    // Leaving does not cover the screen; the reloaded level uncovers it as every later level does.
    std::vector<std::string> t{"Idle"};
    // "Outro" without an "Intro" before it shows that only the uncovering half was played.
    if (GetParam()) t.push_back("Outro");
    EXPECT_EQ(probe->transitions, t);
    rt.Quit();
}

// A damaged save must not end every launch: the game starts at the first level and repairs it.
TEST_P(LevelLoop, NegativeSavedLevelStartsTheFirstLevel) {
    {
        engine::Runtime rt(Options());
        Boot(rt);
        // Written and saved by a first runtime, so that the second one meets the bad value while
        // starting, as a real launch would.
        Orvane::SetInt(OVGameplay::GameProgressManager::KEY_LEVEL, -1);
        Orvane::Save();
    }
    // Created before the second runtime, so that errors logged during its start-up are captured
    // too.
    engine::LogCapture log;
    engine::Runtime rt(Options());
    Boot(rt);
    AutoplayBot bot(rt, 0.8f, 1);
    ASSERT_TRUE(bot.WaitForScreen("StartScreen", 200));
    EXPECT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 0);
    EXPECT_NE(GameManager::Instance()->Start(), nullptr) << "the first level loaded";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "progress_manager_level -1"));
    // The default is -1, so a key that is missing fails just like one left unrepaired; only a
    // stored 0 passes.
    EXPECT_EQ(Orvane::GetInt(OVGameplay::GameProgressManager::KEY_LEVEL, -1), 0);
    rt.Quit();
}

// Level 1 ends with the camera at its stab target, far down the track; level 2 is built from the
// origin with its sheets in between. The heating camera takes over at once, not by a flight through
// the new level's sheets.
TEST_P(LevelLoop, TheNextLevelStartsOnTheHeatingShotWithoutAFlight) {
    engine::Runtime rt(Options());
    Boot(rt);
    AutoplayBot bot(rt, 1.f, 1);
    auto* brain = rt.FindObjectOfType<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    std::optional<LevelResult> first = bot.PlayLevel();
    ASSERT_TRUE(first && first->complete);
    const glm::vec3 endShot = brain->GetTransform().Position();
    engine::VirtualCamera* heating = CameraManager::Instance()->m_knifeHeatingCamera.Get();
    float farthest = 0.f;
    for (int i = 0; i < 600 && CameraManager::Instance()->CurrentCamera() != heating; ++i) rt.Step();
    ASSERT_EQ(CameraManager::Instance()->CurrentCamera(), heating);
    ASSERT_GT(glm::distance(endShot, heating->GetTransform().Position()), 5.f) << "the level ended near the heating shot";
    for (int i = 0; i < 60; ++i) {
        farthest = std::max(farthest, glm::distance(brain->GetTransform().Position(), heating->GetTransform().Position()));
        rt.Step();
    }
    EXPECT_LT(farthest, 0.05f) << "the camera flew in from the last level's end";
}

// The start screen names the level under its number: a hand-made level by its title, a level put
// together from pieces by its stage; the name of the last level is gone once the next one loads.
TEST_P(LevelLoop, TheStartScreenNamesEachLevel) {
    const int composed = 29;  // level 30
    {
        engine::Runtime rt(Options());
        Boot(rt);
        Orvane::SetInt(OVGameplay::GameProgressManager::KEY_LEVEL, composed);
        Orvane::Save();
    }
    engine::Runtime rt(Options());
    Boot(rt);
    AutoplayBot bot(rt, 1.f, 1);
    auto shownName = [&] {
        engine::SceneObject* text = rt.Find("LevelTitleText");
        auto* label = text ? text->GetComponent<engine::ui::Text>() : nullptr;
        return label ? label->m_text : std::string("(no name on the screen)");
    };
    ASSERT_TRUE(bot.WaitForScreen("StartScreen", 200));
    rt.RunFrames(2);
    EXPECT_EQ(shownName(), content::StageTitle(composed));
    std::optional<LevelResult> played = bot.PlayLevel();
    ASSERT_TRUE(played && played->complete);
    ASSERT_TRUE(bot.TapButton("NEXT Button"));
    ASSERT_TRUE(bot.WaitForScreen("StartScreen", 600));
    rt.RunFrames(2);
    EXPECT_EQ(shownName(), content::StageTitle(composed + 1));
    EXPECT_NE(content::StageTitle(composed), content::StageTitle(composed + 1));
    rt.Quit();
}

// Bool() runs each test with false and with true, and the lambda makes the names end in Off and
// On.
INSTANTIATE_TEST_SUITE_P(Transitions, LevelLoop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "On" : "Off"; });

// An ordinary level object that saves through the facade as it goes: at shutdown the services are
// still there, so the value reaches the disk (and the process does not abort).
TEST(GameShutdown, ObjectsSavingInTheirDestructionHookFindTheServices) {
    struct SavesWhenDestroyed : engine::Component {
        void OnDestroy() override {
            // No level is played in this test, so a 5 found by the second runtime can only have
            // been written here.
            Orvane::SetInt(OVGameplay::GameProgressManager::KEY_LEVEL, 5);
            Orvane::Save();
        }
    };
    testsupport::TempDir dir;
    engine::RuntimeOptions o;
    o.dataDir = dir.Path();
    o.contentDir = content::ContentDir();
    {
        engine::Runtime rt(o);
        content::StartGame(rt);
        rt.RunFrames(3);
        rt.CreateObject("saver")->AddComponent<SavesWhenDestroyed>();
        // The saver is still alive at this point, so its hook runs as part of the shutdown.
        rt.Quit();
    }
    engine::Runtime rt(o);
    content::StartGame(rt);
    rt.RunFrames(3);
    EXPECT_EQ(OVGameplay::GameProgressManager::CurrentLevel(), 5);
}

TEST(LevelLoopBot, PlaysLevelsAndReportsEachOne) {
    testsupport::TempDir dir;
    engine::RuntimeOptions o;
    o.dataDir = dir.Path();
    o.contentDir = content::ContentDir();
    engine::Runtime rt(o);
    content::StartGame(rt);
    AutoplayBot bot(rt, 1.f, 7);
    // One bot plays on through all three levels, so each call has to pick up where the last one
    // ended. The report counts levels from 1, unlike CurrentLevel().
    for (int level = 1; level <= 3; ++level) {
        auto r = bot.PlayLevel(5000);
        // Stops the test when no report came back, before r is dereferenced below.
        ASSERT_TRUE(r) << "level " << level;
        EXPECT_EQ(r->level, level);
        EXPECT_TRUE(r->complete);
        // A level that was reported complete almost at once, without being played, would fail
        // here.
        EXPECT_GT(r->frames, 60);
    }
}

}  // namespace
