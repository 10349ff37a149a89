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
// Ruled blue-grey lines and a margin on fine fibres: notebook paper (tinted near white).
std::shared_ptr<engine::Texture> LinedPaper();
// Coarse fibres with dark flecks: brown kraft paper.
std::shared_ptr<engine::Texture> Kraft();
// Columns of grey print lines under a headline band: newspaper.
std::shared_ptr<engine::Texture> Newsprint();
// Flutes of corrugation along v under a smooth liner, with scuffs: cardboard.
std::shared_ptr<engine::Texture> Cardboard();
// Open cells, bright walls around darker pores: foam.
std::shared_ptr<engine::Texture> Foam();
// Mottled aggregate with hairline cracks: a workshop floor.
std::shared_ptr<engine::Texture> Concrete();
// Square tiles with grout lines, four to a side: a kitchen floor.
std::shared_ptr<engine::Texture> Tiles();
// Leaf litter and moss in blotches: a forest floor.
std::shared_ptr<engine::Texture> ForestFloor();

}  // namespace content::textures
