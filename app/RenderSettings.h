#pragma once
// The render quality a command runs with: its --quality flag, else the player's "quality" setting
// (the preference engine::QUALITY_PREFERENCE), else "auto": the GL renderer's tier.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/QualitySwitch.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"

namespace app {

// Throws a UsageError for a --quality value that names no quality.
void CheckQualityFlag(const std::string& flag);
// The word in effect. An empty flag means none was given. A setting that names no quality is logged
// and read as "auto".
std::string ChosenQualitySetting(engine::Runtime& runtime, const std::string& flag);
engine::RenderQuality ChosenQuality(engine::Runtime& runtime, const std::string& flag, const std::string& glRenderer);
// Gives the renderer the chosen quality and adds the switch through which the settings change it.
void InstallQualitySwitch(engine::Runtime& runtime, engine::Renderer& renderer, const std::string& flag);

}  // namespace app
