/*
 * Checks three parts of the game flow without loading any content: the flavour text shown on cuts,
 * the prefab path for each screen ID, and the level length taken from two markers. The tests that
 * need live objects build a bare Runtime and add just the component under test, then drive it by
 * direct calls or by a gameplay event, with no frames stepped.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreenManager.h"
#include "game/flow/GameScreens.h"
#include "game/flow/GameplayEvents.h"

namespace {

TEST(GameScreen, FlavourTextOnTheFirstCutThenEveryEighth) {
    struct Case {
        int cuts;
        std::vector<std::string> played;
    };
    // Texts fall on cuts 1, 1 + 8 = 9 and 9 + 8 = 17, and the third one is the first text again.
    for (const Case& c : {Case{3, {"Amazing"}}, Case{9, {"Amazing", "WOW"}}, Case{17, {"Amazing", "WOW", "Amazing"}}}) {
        engine::Runtime rt;
        auto* screen = rt.CreateObject("GameScreen")->AddComponent<GameScreen>();
        std::vector<std::string> played;
        for (int i = 0; i < c.cuts; ++i) {
            // The screen has to react inside this call, since its counter and text are read
            // straight after it.
            GameplayEvents::SendKnifeSlicedObjectEvent();
            // The count starts again from 0 at every flavour text.
            if (screen->FlavourCounter() == 0) played.push_back(screen->LastFlavourText());
        }
        EXPECT_EQ(played, c.played) << c.cuts << " cuts";
        // The event is static and outlives each case's runtime, so a handler left behind would
        // carry over into the next case.
        rt.DestroyImmediate(&screen->Owner());
        EXPECT_FALSE(GameplayEvents::KnifeSlicedObjectEvent.HasHandlers()) << "a destroyed screen stops listening";
    }
}

TEST(GameScreenManager, PathsByScreen) {
    using ID = GameScreenManager::ScreenID;
    EXPECT_EQ(GameScreenManager::GetScreenDir(ID::NONE), "NONE");
    EXPECT_EQ(GameScreenManager::GetScreenDir(ID::START_SCREEN), "Prefabs/Screens/StartScreen");
    EXPECT_EQ(GameScreenManager::GetScreenDir(ID::GAME_SCREEN), "Prefabs/Screens/GameScreen");
    EXPECT_EQ(GameScreenManager::GetScreenDir(ID::LEVEL_COMPLETE), "Prefabs/Screens/LevelCompleteScreen");
    EXPECT_EQ(GameScreenManager::GetScreenDir(ID::GAME_OVER), "Prefabs/Screens/GameOverScreen");
    EXPECT_EQ(GameScreenManager::GetScreenDir(ID::LEVEL_SELECT), "Prefabs/Screens/LevelSelectScreen");
    EXPECT_EQ(GameScreenManager::GetScreenDir(ID::KNIFE_SHOP), "Prefabs/Screens/KnifeShopScreen");
    // A value with no enumerator gets the same "NONE" as ID::NONE, not a path.
    EXPECT_EQ(GameScreenManager::GetScreenDir(static_cast<ID>(7)), "NONE") << "past the last screen";
}

TEST(GameManager, LevelDistanceIsEndMinusStartAlongZ) {
    engine::Runtime rt;
    engine::LogCapture quiet;  // no screen canvas here: the first screen cannot be shown
    auto* gm = rt.CreateObject("gm")->AddComponent<GameManager>();
    auto* start = rt.CreateObject("start");
    auto* end = rt.CreateObject("end");
    start->GetTransform().SetPosition({3, 0, 2});
    // X and Y differ too, so only the Z difference gives 52 - 2 = 50; the straight-line distance
    // would be about 50.3.
    end->GetTransform().SetPosition({-1, 4, 52});
    gm->RegisterStart(start);
    gm->RegisterEnd(end);
    EXPECT_FLOAT_EQ(gm->GetLevelDistance(), 50.f);
    gm->ResetGame();
    EXPECT_EQ(gm->Start(), nullptr) << "the start marker is forgotten until the next level registers";
}

}  // namespace
