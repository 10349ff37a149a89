#pragma once
// Meshes of the knife game's own shapes.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace content {

// A flat convex piece: `outline` in the (z, y) plane, counter-clockwise seen from -x, extruded to
// `thickness` along x. Both faces share one UV rectangle (the outline's box mapped onto `uvMin`..`uvMax`),
// so paint laid on one face shows on the other; the rim maps to a corner outside that rectangle.
// With a `bevel`, the edges marked in `bevelled` (edge i runs from point i to i + 1) are ground down
// over that width to a narrow rim, in the faces' UVs, so they catch the light at another angle than
// the faces and show the paint too.
std::shared_ptr<engine::Mesh> FlatPiece(const std::vector<glm::vec2>& outline, float thickness, glm::vec2 uvMin,
                                        glm::vec2 uvMax, glm::vec2 rimUv, float bevel = 0.f,
                                        const std::vector<bool>& bevelled = {});

// A box with `segments` subdivisions along each axis, so a bending half has vertices to move.
std::shared_ptr<engine::Mesh> GridBox(glm::vec3 size, glm::ivec3 segments);

}  // namespace content
