/*
 * Turns a screen id into its resource path and forwards the stack operation to the shared screen
 * manager.
 */
#include "game/flow/GameScreenManager.h"

std::string GameScreenManager::GetScreenDir(ScreenID screen) {
    auto i = static_cast<int32_t>(screen);
    // An id out of range, such as 7, gives the first entry; an id added after KNIFE_SHOP needs
    // this bound moved.
    if (i < 0 || i > static_cast<int32_t>(ScreenID::KNIFE_SHOP)) return ScreenDir[0];
    return ScreenDir[i];
}

OVUserInterface::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
    return OVUserInterface::ScreenManager::Instance()->PushScreen(GetScreenDir(screen), pushBehind);
}

OVUserInterface::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
    return OVUserInterface::ScreenManager::Instance()->ReplaceScreen(GetScreenDir(screen), pushBehind);
}

void GameScreenManager::PopScreen() { OVUserInterface::ScreenManager::Instance()->PopScreen(); }
