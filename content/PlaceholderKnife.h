#pragma once
// Ends each level until the real knife is in the scene: a level is completed when the player heated
// (held a finger during KNIFE_HEATING) for at least m_heatNeeded seconds, and lost otherwise.
#include "engine/core/Component.h"
#include "game/GameStates.h"

namespace content {

class PlaceholderKnife : public engine::Component {
public:
    float m_heatNeeded = 0.8f;

    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void Gameplay_GameStateChangedEvent(GameStates state);
    float HeldSeconds() const { return m_held; }

private:
    engine::Routine Finish();
    engine::Routine Fail();
    GameStates m_state = GameStates::NONE;
    float m_held = 0.f;
};

}  // namespace content
