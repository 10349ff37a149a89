#pragma once
// Runtime options shared by the commands that run the game: where data and content live, and the clock.
#include "app/Commands.h"
#include "engine/core/Runtime.h"

namespace app {

// windowed: wall clock, no headless pacing (vsync paces the loop); else a fixed step.
engine::RuntimeOptions GameRuntimeOptions(const CommandContext& ctx, bool windowed);

}  // namespace app
