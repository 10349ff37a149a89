#pragma once
#include "engine/core/Runtime.h"

namespace content {

// What surrounds every level: the sun, the sky (which turns to sunset while the knife runs), the
// ground and the trees along the track.
void BuildWorld(engine::Runtime& runtime);

}  // namespace content
