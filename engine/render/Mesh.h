#pragma once
// Triangle mesh data: shared between objects until one of them changes it (see MeshFilter).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.f; }
    bool Contains(const glm::vec3& p) const;
    void Encapsulate(const glm::vec3& p);
};

class Mesh {
public:
    std::string m_name;
    std::vector<glm::vec3> m_positions;
    std::vector<glm::vec3> m_normals;  // empty or one per position
    std::vector<glm::vec2> m_uvs;      // empty or one per position
    std::vector<glm::vec4> m_colors;   // empty or one per position
    std::vector<uint32_t> m_triangles; // three indices per triangle

    size_t VertexCount() const { return m_positions.size(); }
    size_t TriangleCount() const { return m_triangles.size() / 3; }
    const Bounds& GetBounds() const { return m_bounds; }
    void RecalculateBounds();
    void RecalculateNormals();  // area-weighted smooth normals
    // Bumped on every change made through MarkChanged, so GPU copies know to re-upload.
    uint64_t Version() const { return m_version; }
    void MarkChanged() { ++m_version; }

    // Throws std::logic_error when attribute counts or indices do not fit together.
    void Validate() const;

private:
    Bounds m_bounds;
    uint64_t m_version = 1;
};

// Simple shapes, centred at the origin, UVs in [0,1].
namespace shapes {
std::shared_ptr<Mesh> Box(glm::vec3 size);
std::shared_ptr<Mesh> Quad(glm::vec2 size);  // in the x/y plane, facing -z (towards a default camera)
std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 12);
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);  // along y
}  // namespace shapes

}  // namespace engine
