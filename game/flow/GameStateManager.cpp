/*
 * Holds the current phase of the game and announces each change. Both Init and SetState store the
 * state, then choose the camera, then broadcast, so a handler that reads CurrentState sees the
 * value it was sent.
 */
#include "game/flow/GameStateManager.h"

#include "game/flow/CameraManager.h"
#include "game/flow/GameplayEvents.h"

const char* GameStateName(GameStates state) {
    switch (state) {
        case GameStates::NONE: return "NONE";
        case GameStates::INTRO: return "INTRO";
        case GameStates::KNIFE_HEATING: return "KNIFE_HEATING";
        case GameStates::SUNSET: return "SUNSET";
        case GameStates::FINISHED: return "FINISHED";
        case GameStates::ALL: return "ALL";
    }
    return "?";
}

void GameStateManager::Init() {
    m_state = GameStates::INTRO;
    UpdateCamera();
    // Reaches just the handlers subscribed by now; a component created later has to read
    // CurrentState itself, as ShownInState does.
    GameplayEvents::SendGameStateChangedEvent(m_state);
}

void GameStateManager::SetState(GameStates state) {
    m_state = state;
    // Camera first, so every listener of the broadcast already films the new state.
    UpdateCamera();
    GameplayEvents::SendGameStateChangedEvent(m_state);
}

void GameStateManager::UpdateCamera() {
    // Other states keep whatever camera is live. The heating shot is chosen by SceneController
    // after loading.
    if (m_state != GameStates::SUNSET && m_state != GameStates::FINISHED) return;
    CameraManager* cameras = CameraManager::Instance();
    if (!cameras) return;
    if (m_state == GameStates::SUNSET)
        cameras->UseSunsetCamera();
    else
        cameras->UseLevelCompleteCamera();
}
