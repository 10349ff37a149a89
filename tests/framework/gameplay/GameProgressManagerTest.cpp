/*
 * Checks the counters for the current level and the stage within it, which a singleton keeps and
 * writes to the preference store as they change. Completing a stage adds one to the stage; once
 * that reaches the given level size, the stage returns to 0 and the level rises by one. The
 * singleton loads the store during Start, so tests that plant stored values do it before that
 * call.
 */
#include "framework/gameplay/progression/GameProgressManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/core/Orvane.h"
#include "support/SaveStoreFixture.h"

namespace {

using OVGameplay::GameProgressManager;

class GameProgress : public testsupport::SaveStoreFixture {
protected:
    void SetUp() override { RestartWithHub(); }
    void TearDown() override {
        // The runtime goes first, while the store its objects may use still exists. LevelCompleted
        // is static and would otherwise carry handlers into the next test.
        runtime.reset();
        GameProgressManager::LevelCompleted.Clear();
        SaveStoreFixture::TearDown();
    }
    // A new scene run: a fresh runtime, so the singleton runs Init again.
    GameProgressManager& Start() {
        // Assigning directly would construct the new runtime while the old one is still alive, so
        // the old one is dropped first.
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        return *GameProgressManager::Instance();
    }
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(GameProgress, FreshInstallIsLevelZeroStageZero) {
    Start();
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 0);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 0);
}

TEST_F(GameProgress, CompleteStageSequences) {
    struct Case {
        const char* name;
        int levelSize;
        std::vector<bool> results;
        int level, stage;
    };
    // With size 3 the stage goes 1, 2, then the third call completes the level and resets it, and
    // the fourth leaves level 1, stage 1. Sizes of 0 and below never complete, so the stage just
    // counts calls.
    const Case cases[] = {
        {"size 1 wins every time", 1, {true, true}, 2, 0},
        {"size 3 on the third call", 3, {false, false, true, false}, 1, 1},
        {"size 0 never completes", 0, {false, false, false}, 0, 3},
        {"negative never completes", -2, {false, false}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, Start would load the counters the previous case stored.
        store->DeleteAll();
        GameProgressManager& progress = Start();
        for (size_t i = 0; i < c.results.size(); ++i) EXPECT_EQ(progress.CompleteStage(c.levelSize, -1), c.results[i]) << i;
        EXPECT_EQ(GameProgressManager::CurrentLevel(), c.level);
        EXPECT_EQ(GameProgressManager::CurrentStage(), c.stage);
        EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_LEVEL, 0), c.level);
        // The fallback of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_STAGE, -1), c.stage);
    }
}

TEST_F(GameProgress, LevelCompletedIsRaisedAfterBothValuesAreStored) {
    GameProgressManager& progress = Start();
    int raised = 0;
    // The checks sit inside the handler to see the store at the very moment of the event.
    GameProgressManager::LevelCompleted.Add(this, [&] {
        ++raised;
        EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_LEVEL, -1), 1);
        EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_STAGE, -1), 0);
    });
    EXPECT_TRUE(progress.CompleteStage(1, 10));
    EXPECT_EQ(raised, 1);
    GameProgressManager::LevelCompleted.Remove(this);
    EXPECT_TRUE(progress.CompleteStage(1, 10));  // no subscriber: simply not raised
    EXPECT_EQ(raised, 1);
}

TEST_F(GameProgress, ProgressSurvivesARestartAndOverridesAreStored) {
    GameProgressManager& progress = Start();
    progress.CompleteStage(1, 0);
    progress.CompleteStage(5, 0);
    store->DoOnApplicationPause(true);
    RestartWithHub();
    Start();
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 1);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 1);

    GameProgressManager::Instance()->OverrideLevel(123456);  // no upper bound
    GameProgressManager::Instance()->OverrideStage(0);
    EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_LEVEL, 0), 123456);
    EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_STAGE, -1), 0);
    GameProgressManager::Instance()->FailStage(-1);
    GameProgressManager::Instance()->StartStage();
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 123456);
}

// A negative stored counter (an edited or damaged save) would fail every launch: it is reported,
// read as 0 and stored as 0, and overrides never store one.
TEST_F(GameProgress, NegativeCountersAreReadAsZeroAndRepairedInTheStore) {
    Orvane::SetInt(GameProgressManager::KEY_LEVEL, -1);
    Orvane::SetInt(GameProgressManager::KEY_STAGE, -7);
    // Capturing starts before Start because the errors are logged while the counters load.
    engine::LogCapture log;
    GameProgressManager& progress = Start();
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 0);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "progress_manager_level -1"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "progress_manager_stage -7"));
    EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_LEVEL, -1), 0);
    EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_STAGE, -1), 0);

    progress.OverrideLevel(3);
    // A negative override is refused, not clamped: the level stays at 3 instead of dropping to 0.
    progress.OverrideLevel(-5);
    progress.OverrideStage(-1);
    EXPECT_EQ(GameProgressManager::CurrentLevel(), 3);
    EXPECT_EQ(GameProgressManager::CurrentStage(), 0);
    EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_LEVEL, -1), 3);
}

TEST_F(GameProgress, CountersStopAtTheTopInsteadOfWrapping) {
    GameProgressManager& progress = Start();
    progress.OverrideLevel(GameProgressManager::MAX_VALUE);
    EXPECT_TRUE(progress.CompleteStage(1, -1));
    EXPECT_EQ(GameProgressManager::CurrentLevel(), GameProgressManager::MAX_VALUE) << "the last level is played again";
    EXPECT_EQ(Orvane::GetInt(GameProgressManager::KEY_LEVEL, 0), GameProgressManager::MAX_VALUE);

    progress.OverrideStage(GameProgressManager::MAX_VALUE);
    // Size 0 never completes, so the stage is not reset and would be raised past the maximum here,
    // which is undefined for a signed int. It holds its value instead.
    EXPECT_FALSE(progress.CompleteStage(0, -1));
    EXPECT_EQ(GameProgressManager::CurrentStage(), GameProgressManager::MAX_VALUE);
}

}  // namespace
