#pragma once
// The render quality a command runs with: its --quality flag, else the player's "quality" setting
// (the preference "quality"), else "auto": the GL renderer's tier.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/RenderQuality.h"

namespace app {

inline constexpr const char* QUALITY_PREFERENCE = "quality";

// Throws a UsageError for a --quality value that names no quality.
void CheckQualityFlag(const std::string& flag);
// An empty flag means none was given. A setting that names no quality is logged and read as "auto".
engine::RenderQuality ChosenQuality(engine::Runtime& runtime, const std::string& flag, const std::string& glRenderer);

}  // namespace app
