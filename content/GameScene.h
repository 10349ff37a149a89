#pragma once
#include "engine/core/Runtime.h"

namespace content {

// The persistent game scene: managers, the camera rig and the real camera.
void BuildGameScene(engine::Runtime& runtime, engine::Scene& scene);

}  // namespace content
