#pragma once
// Cutting a triangle mesh by a plane into two closed meshes.
//
// Vertices within a small distance of the plane count as on it, so cuts through existing vertices
// and edges make no slivers. Each side's cut boundary (its edges on the plane, welded by position,
// with edges that meet their reverse cancelled) is walked into loops, and each loop is closed with
// an ear-clipped cap facing away from its half, with planar UVs and the plane's normal. Loops that
// wind the other way (holes in a cross-section, as through a ring) are capped over, not cut out.
#include <memory>
#include <optional>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace engine {

struct SliceOptions {
    bool cap = true;
    glm::vec4 capColor{1.f};  // vertex colour of cap vertices, when the mesh has colours
};

struct SliceResult {
    std::shared_ptr<Mesh> positive;  // the side the normal points to
    std::shared_ptr<Mesh> negative;
};

// Plane through `point` with normal `normal`, both in the mesh's space. Nothing when the plane does
// not pass through the mesh (one side would be empty) or the normal is zero.
std::optional<SliceResult> SliceMesh(const Mesh& mesh, const glm::vec3& point, const glm::vec3& normal,
                                     const SliceOptions& options = {});

}  // namespace engine
