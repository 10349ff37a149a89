#pragma once
#include "engine/core/SceneSingleton.h"
#include "game/flow/GameStates.h"

class GameStateManager : public engine::SceneSingleton<GameStateManager> {
public:
    GameStates CurrentState() const { return m_state; }
    // Sets the state even when it is already current: the camera is chosen and the change broadcast again.
    void SetState(GameStates state);

protected:
    void Init() override;

private:
    void UpdateCamera();
    GameStates m_state = GameStates::NONE;
};
