#pragma once
// Runtime options shared by the commands that run the game: where data and content live, and the clock.
#include <string>

#include "app/Commands.h"
#include "engine/core/Runtime.h"

namespace app {

// windowed: wall clock, no headless pacing (vsync paces the loop); else a fixed step.
engine::RuntimeOptions GameRuntimeOptions(const CommandContext& ctx, bool windowed);

// Opens the game window on a windowed runtime and starts `scene` in it (with the next frame): the
// renderer at the chosen quality ("" for the setting), the preference store, the content. False
// with why when no window opens. The caller runs the frames (Runtime::Run, or the browser's).
bool StartInWindow(engine::Runtime& runtime, const std::string& scene, const std::string& quality, bool overlay,
                   std::string& why);

// A second game, or a game and a tool, on one data folder would overwrite each other's saves.
// A game holds the folder for its run; another game on it is refused ("already running", exit 2).
void HoldDataDirForGame(CommandContext& ctx);
// A tool that changes the saved data waits a little for a tool before it to finish; a game that
// runs on for longer is refused the same way.
void HoldDataDirForChange(CommandContext& ctx);

// Why the game's latest save did not reach the disk, in one line; empty when it did (or no game runs).
std::string LastSaveFailure();

}  // namespace app
