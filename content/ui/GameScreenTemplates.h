#pragma once
#include "engine/core/Runtime.h"

namespace content {

// The knife game's screens at their resource paths (start, game, level complete, game over, level select).
void RegisterGameScreenTemplates(engine::Runtime& runtime);

}  // namespace content
