#pragma once
// Registers the game's scenes, templates and resources with a runtime.
#include "engine/core/Runtime.h"

namespace content {

inline constexpr const char* GAME_SCENE = "Game";

// The folder of the game's data files (levels, configs, animation clips).
std::filesystem::path ContentDir();
void RegisterAll(engine::Runtime& runtime);

}  // namespace content
