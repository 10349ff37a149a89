#pragma once
// The knife game's screens: thin components whose actions the screens' buttons are bound to.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/ui/ScreenManager.h"
#include "framework/ui/UIAnimator.h"

class StartScreen : public OVUserInterface::Screen {
public:
    void StartGame();
    void OpenKnifeShop();
};

class GameScreen : public OVUserInterface::Screen {
public:
    static constexpr const char* ANIM_WOW = "WOW";
    static constexpr const char* ANIM_AMAZING = "Amazing";
    static constexpr const char* ANIM_IDLE = "Idle";
    // The counter has to exceed this number, so texts are one slice further apart than it says.
    static constexpr int PLAY_TEXT_EVERY_X = 7;

    engine::Ref<OVCore::UI::UIAnimator> m_animator;
    // Names of animations on m_animator, played in rotation. The list may be empty, in which case
    // no text is shown.
    std::vector<std::string> m_flavourTextAnims{ANIM_WOW, ANIM_AMAZING};

    void Button_GoToSunset();
    void GameplayEvents_KnifeSlicedObjectEvent();
    int FlavourCounter() const { return m_playFlavourTextCounter; }
    // Empty until the first text is due; updated even when there is no animator to play it.
    const std::string& LastFlavourText() const { return m_lastPlayed; }

    void OnCreate() override;
    void OnDestroy() override;

private:
    void PlayNextAnim();
    int m_playFlavourTextCounter = 0;
    int m_animCounter = 0;
    std::string m_lastPlayed;
};

class LevelCompleteScreen : public OVUserInterface::Screen {
public:
    void ResetGame();
};

class GameOverScreen : public OVUserInterface::Screen {
public:
    void ResetGame();
};

// Over the start screen; its back button returns to it.
class KnifeShopScreen : public OVUserInterface::Screen {};

// Has a path but the game never opens it.
class LevelSelectScreen : public OVUserInterface::Screen {};
