#pragma once
// Meshes for props and parts beyond the engine's boxes, spheres and cylinders, and the object that draws one.
#include <memory>

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class Runtime;
class SceneObject;
class Transform;
}  // namespace engine

namespace content {

// For building meshes by hand: a vertex with its normal and UV (returns its index), and a triangle
// wound as a front face for the outward normal `n`, whatever order its corners come in.
uint32_t AddVertex(engine::Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv);
void AddTriangle(engine::Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& n);

// A cone cut flat at the top (a full cone when `topRadius` is 0), along y, centred, with smooth sides
// and both caps.
std::shared_ptr<engine::Mesh> Frustum(float bottomRadius, float topRadius, float height, int segments = 16);

// `mesh` stretched by `scale` along its own axes, its normals turned to match: an oval handle from a
// cylinder, a boulder from a sphere.
std::shared_ptr<engine::Mesh> Stretched(const engine::Mesh& mesh, glm::vec3 scale);

// A child object drawing `mesh` with `material`, placed at `position` turned by `euler` (degrees).
engine::SceneObject* Solid(engine::Runtime& rt, const char* name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material, glm::vec3 position = {}, glm::vec3 euler = {});

}  // namespace content
