#pragma once
// Surface pictures made procedurally on first use and kept for the run: grey-scale detail (near
// white) that the materials' colours tint, so one picture serves every tint. All repeat.
#include <memory>

#include "engine/image/Texture.h"

namespace content::textures {

// Boards running along v, with seams and grain: the track. Square: scale v by the track's length.
std::shared_ptr<engine::Texture> Planks();
// End-on wood grain with growth rings across u: blocks, stools, the knife's handle.
std::shared_ptr<engine::Texture> WoodGrain();
// Fine fibres with a few faint ruled lines: paper sheets.
std::shared_ptr<engine::Texture> Paper();

}  // namespace content::textures
