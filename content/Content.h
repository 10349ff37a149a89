#pragma once
// Registers the game's scenes, templates and resources with a runtime.
#include "engine/core/Runtime.h"
#include "framework/boot/GameStart.h"

namespace content {

inline constexpr const char* GAME_SCENE = "Game";

// The source tree's folder of the game's data files (levels, configs, animation clips): what tests,
// benchmarks and a binary run from its build tree read. An installed game finds its own (app/Cli.h).
std::filesystem::path ContentDir();
// The knife game as the framework starts it: its name, its buckets, the game scene and its sounds.
OVCore::GameStart KnifeGame();
void RegisterAll(engine::Runtime& runtime);
using OVCore::InstallPreferenceStore;
// Everything a runtime needs to run the game: the content, then the framework's start-up with the
// preference store (in the runtime's data folder, in memory when it has none) and the game scene,
// which loads with the next frame.
void StartGame(engine::Runtime& runtime);

}  // namespace content
