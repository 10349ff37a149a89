/*
 * Turns a screen number into a prefab path and hands that path to the shared ScreenManager, which
 * does the replacing.
 */
#pragma once
// Stand-in for the level loop's screen names (see GameManager.h beside it).
#include <cstdint>
#include <string>

#include "framework/ui/ScreenManager.h"

class GameScreenManager {
public:
    enum class ScreenID : int32_t {
        NONE = 0,
        START_SCREEN = 1,
        GAME_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        GAME_OVER = 4,
        LEVEL_SELECT = 5,
    };
    // Indexed by ScreenID value, so the order must match the enum: GAME_SCREEN is 2 and picks the
    // third entry.
    static constexpr const char* ScreenDir[] = {
        "NONE",
        "Prefabs/Screens/StartScreen",
        "Prefabs/Screens/GameScreen",
        "Prefabs/Screens/LevelCompleteScreen",
        "Prefabs/Screens/GameOverScreen",
        "Prefabs/Screens/LevelSelectScreen",
    };

    static std::string GetScreenDir(ScreenID screen) {
        auto i = static_cast<int32_t>(screen);
        // Values outside 0 to 5 give "NONE"; one added after LEVEL_SELECT would too, until this
        // bound is raised.
        return (i < 0 || i > static_cast<int32_t>(ScreenID::LEVEL_SELECT)) ? ScreenDir[0] : ScreenDir[i];
    }
    static OVUserInterface::Screen* ReplaceScreen(ScreenID screen, bool pushBehind) {
        return OVUserInterface::ScreenManager::Instance()->ReplaceScreen(GetScreenDir(screen), pushBehind);
    }
};
