/*
 * Times how long a finger is held during KNIFE_HEATING and, when SUNSET arrives, runs one of two
 * timed endings. The event handler stores the state that OnUpdate tests each frame, and INTRO
 * clears the total for the next attempt.
 */
#include "content/PlaceholderKnife.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/CameraManager.h"
#include "game/GameScreenManager.h"
#include "game/GameStateManager.h"
#include "game/GameplayEvents.h"

namespace content {

void PlaceholderKnife::OnCreate() {
    GameplayEvents::GameStateChangedEvent.Add(this, &PlaceholderKnife::Gameplay_GameStateChangedEvent);
}

void PlaceholderKnife::OnDestroy() {
    // Matches the Add in OnCreate, so the event does not go on calling a destroyed component.
    GameplayEvents::GameStateChangedEvent.Remove(this, &PlaceholderKnife::Gameplay_GameStateChangedEvent);
}

void PlaceholderKnife::OnUpdate() {
    if (m_state == GameStates::KNIFE_HEATING && GetRuntime().GetInput().GetPointerHeld()) m_held += engine::Time::DeltaTime();
}

void PlaceholderKnife::Gameplay_GameStateChangedEvent(GameStates state) {
    m_state = state;
    if (state == GameStates::INTRO) {
        // An ending still waiting from the attempt before would otherwise bring up its end screen
        // during the new one.
        StopAllRoutines();
        m_held = 0.f;
    } else if (state == GameStates::SUNSET) {
        // Separate holds add up and the limit itself counts: with 0.8 needed, holds of 0.5 s and
        // 0.4 s finish the level, while 0.7 s in all fails it.
        StartRoutine(m_held >= m_heatNeeded ? Finish() : Fail());
    }
}

engine::Routine PlaceholderKnife::Finish() {
    co_await engine::Seconds{1.f};
    GameStateManager::Instance()->SetState(GameStates::FINISHED);
    co_await engine::Seconds{1.f};
    if (auto* cameras = CameraManager::Instance()) cameras->ShakeLevelCompleteCamera();
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
}

engine::Routine PlaceholderKnife::Fail() {
    co_await engine::Seconds{1.f};
    GameplayEvents::SendKnifeStoppedEvent();
    if (auto* cameras = CameraManager::Instance()) cameras->UseGameOverCamera();
    co_await engine::Seconds{1.5f};
    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAME_OVER, false);
}

}  // namespace content
