#pragma once
// Registers the game's scenes, templates and resources with a runtime.
#include "engine/core/Runtime.h"

namespace content {

inline constexpr const char* GAME_SCENE = "Game";

// The source tree's folder of the game's data files (levels, configs, animation clips): what tests,
// benchmarks and a binary run from its build tree read. An installed game finds its own (app/Cli.h).
std::filesystem::path ContentDir();
void RegisterAll(engine::Runtime& runtime);
// The preference store in the runtime's data folder (in memory when it has none), once.
void InstallPreferenceStore(engine::Runtime& runtime);
// Everything a runtime needs to run the game: the preference store (in the runtime's data folder,
// in memory when it has none), the content, and the game scene, which loads with the next frame.
void StartGame(engine::Runtime& runtime);

}  // namespace content
