/*
 * Ties each screen id to a resource path through a table indexed by the id's number, behind static
 * push, replace and pop calls that keep no state here.
 */
#pragma once
// The knife game's screens by name, and the resource paths the screen stack loads them from.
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
        KNIFE_SHOP = 6,
    };
    // Indexed by ScreenID, so the entries must stay in the enum's order: KNIFE_SHOP, 6, picks the
    // seventh one.
    static constexpr const char* ScreenDir[] = {
        "NONE",
        "Prefabs/Screens/StartScreen",
        "Prefabs/Screens/GameScreen",
        "Prefabs/Screens/LevelCompleteScreen",
        "Prefabs/Screens/GameOverScreen",
        "Prefabs/Screens/LevelSelectScreen",
        "Prefabs/Screens/KnifeShopScreen",
    };

    static std::string GetScreenDir(ScreenID screen);
    static OVUserInterface::Screen* PushScreen(ScreenID screen, bool pushBehind);
    static OVUserInterface::Screen* ReplaceScreen(ScreenID screen, bool pushBehind);
    static void PopScreen();
};
