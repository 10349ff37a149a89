#pragma once
#include "engine/core/Runtime.h"
#include "framework/boot/Bootstrap.h"

namespace content {

// The persistent game scene: managers (activated in order by `bootstrap`), the camera rig and the
// real camera. The framework's start-up sits above them (OVCore::RegisterGame).
void BuildGameScene(engine::Runtime& runtime, engine::Scene& scene, OVCore::Bootstrap& bootstrap);

}  // namespace content
