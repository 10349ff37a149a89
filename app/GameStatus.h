#pragma once
// One line on the game's state for the debug overlay (the engine cannot see the game layer).
#include <string>

namespace app {

std::string GameStatusText();

}  // namespace app
