/*
 * Connects the screens' actions to the game state, the screen stack and the level loop, and shows
 * a flavour text now and then as the knife slices. The text is driven by the slice event, which
 * GameScreen listens to from its creation to its destruction.
 */
#include "game/flow/GameScreens.h"

#include "game/flow/GameScreenManager.h"
#include "game/flow/GameStateManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/SceneController.h"

void StartScreen::StartGame() {
    // The state first, so the blow torch is live in the frame the game screen appears.
    GameStateManager::Instance()->SetState(GameStates::KNIFE_HEATING);
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAME_SCREEN, false);
}

void StartScreen::OpenKnifeShop() { GameScreenManager::PushScreen(GameScreenManager::ScreenID::KNIFE_SHOP, false); }

void GameScreen::OnCreate() {
    OVUserInterface::Screen::OnCreate();
    // Starts at the limit, so the first slice gives 8 > 7 and plays a text; after the reset to 0
    // the next one comes on the eighth slice.
    m_playFlavourTextCounter = PLAY_TEXT_EVERY_X;
    GameplayEvents::KnifeSlicedObjectEvent.Add(this, &GameScreen::GameplayEvents_KnifeSlicedObjectEvent);
}

void GameScreen::OnDestroy() {
    GameplayEvents::KnifeSlicedObjectEvent.Remove(this, &GameScreen::GameplayEvents_KnifeSlicedObjectEvent);
    OVUserInterface::Screen::OnDestroy();
}

void GameScreen::Button_GoToSunset() { GameStateManager::Instance()->SetState(GameStates::SUNSET); }

void GameScreen::GameplayEvents_KnifeSlicedObjectEvent() {
    if (++m_playFlavourTextCounter > PLAY_TEXT_EVERY_X) {
        m_playFlavourTextCounter = 0;
        PlayNextAnim();
    }
}

void GameScreen::PlayNextAnim() {
    if (m_flavourTextAnims.empty()) return;
    // Steps before reading, so with the default two texts index 1 is shown first, then 0.
    m_animCounter = (m_animCounter + 1) % static_cast<int>(m_flavourTextAnims.size());
    m_lastPlayed = m_flavourTextAnims[static_cast<size_t>(m_animCounter)];
    if (auto* animator = m_animator.Get()) animator->PlayAnimation(m_lastPlayed, nullptr);
}

void LevelCompleteScreen::ResetGame() { SceneController::Instance()->LoadNextLevel(); }

void GameOverScreen::ResetGame() { SceneController::Instance()->ReloadLevel(); }
