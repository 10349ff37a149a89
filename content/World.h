#pragma once
#include "engine/core/Runtime.h"

namespace content {

// Light, sky and a simple lit stand-in of a level (ground, track, knife, paper, stab target), so the
// window and screenshots show a scene until the real levels are built.
void BuildWorld(engine::Runtime& runtime);

}  // namespace content
