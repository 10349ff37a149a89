/*
 * Builds the status text from the state manager's current state, or NONE without a manager, and
 * notes a failed save.
 */
#include "app/GameStatus.h"

#include "app/GameRuntime.h"
#include "game/flow/GameStateManager.h"

namespace app {

std::string GameStatusText() {
    GameStateManager* states = GameStateManager::InstanceIfExists();
    std::string text = std::string("game state ") + GameStateName(states ? states->CurrentState() : GameStates::NONE);
    if (!LastSaveFailure().empty()) text += ", progress not saved";
    return text;
}

}  // namespace app
