#pragma once
// The capture scene: the knife heats and flies through a scripted timeline that plays only while a
// finger is held, then the level-complete panel restarts it.
#include "engine/core/Runtime.h"

namespace content {

inline constexpr const char* CAPTURE_SCENE = "Capture";
inline constexpr float CAPTURE_LENGTH = 6.f;  // seconds of the timeline

void BuildCaptureScene(engine::Runtime& rt, engine::Scene& scene);

}  // namespace content
