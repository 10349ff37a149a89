#include "app/GameStatus.h"

#include "game/flow/GameStateManager.h"

namespace app {

std::string GameStatusText() {
    // With no state manager around, the text reports NONE instead of failing.
    GameStateManager* states = GameStateManager::InstanceIfExists();
    return std::string("game state ") + GameStateName(states ? states->CurrentState() : GameStates::NONE);
}

}  // namespace app
