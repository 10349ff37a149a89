/*
 * Builds meshes vertex by vertex and puts them in the scene. Frustum stores vertices through
 * AddVertex and joins them by index through AddTriangle, which reads the stored positions, so
 * corners must exist before their triangle. Stretched derives a new mesh from a finished one, and
 * Solid makes the object that draws a mesh.
 */
#include "content/look/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace content {
// The cross product of two edges tells which way the corners face; unless it points along n, b and
// c swap. A zero-area triangle is still added, swapped.
void AddTriangle(engine::Mesh& m, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& n) {
    const glm::vec3 e1 = m.m_positions[b] - m.m_positions[a];
    const glm::vec3 e2 = m.m_positions[c] - m.m_positions[a];
    if (glm::dot(glm::cross(e1, e2), n) > 0.f)
        m.m_triangles.insert(m.m_triangles.end(), {a, b, c});
    else
        m.m_triangles.insert(m.m_triangles.end(), {a, c, b});
}

uint32_t AddVertex(engine::Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.m_positions.push_back(p);
    m.m_normals.push_back(n);
    m.m_uvs.push_back(uv);
    return static_cast<uint32_t>(m.m_positions.size() - 1);
}

std::shared_ptr<engine::Mesh> Frustum(float bottomRadius, float topRadius, float height, int segments) {
    auto m = std::make_shared<engine::Mesh>();
    m->m_name = "Frustum";
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    // The side's normal leans up by how much the radius shrinks over the height.
    const float lean = (bottomRadius - topRadius) / std::max(height, 1e-6f);
    // One column more than segments: the first and last coincide but need u 0 and 1, or the last
    // segment would run the texture backwards.
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float a = t * 6.2831853f;
        const glm::vec3 out(std::cos(a), 0.f, std::sin(a));
        const glm::vec3 n = glm::normalize(out + glm::vec3(0.f, lean, 0.f));
        AddVertex(*m, out * bottomRadius + glm::vec3(0.f, -h, 0.f), n, {t, 0.f});
        AddVertex(*m, out * topRadius + glm::vec3(0.f, h, 0.f), n, {t, 1.f});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column is a bottom vertex, then a top one: segment 3 joins 6 and 7 to 8 and 9.
        const uint32_t a = static_cast<uint32_t>(2 * i), b = a + 1, c = a + 2, d = a + 3;
        const glm::vec3 mid = (m->m_normals[a] + m->m_normals[c]) * 0.5f;
        AddTriangle(*m, a, b, d, mid);
        AddTriangle(*m, a, d, c, mid);
    }
    for (float side : {-1.f, 1.f}) {
        const float r = side < 0.f ? bottomRadius : topRadius;
        if (r <= 0.f) continue;
        const glm::vec3 n(0.f, side, 0.f);
        // Caps have their own vertices because their normals are flat. The rim must directly
        // follow the centre, as the triangles count on from its index.
        const uint32_t centre = AddVertex(*m, {0.f, side * h, 0.f}, n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(segments) * 6.2831853f;
            AddVertex(*m, {std::cos(a) * r, side * h, std::sin(a) * r}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < segments; ++i)
            AddTriangle(*m, centre, centre + 1 + static_cast<uint32_t>(i), centre + 2 + static_cast<uint32_t>(i), n);
    }
    m->RecalculateBounds();
    return m;
}

// Works on a copy, leaving the source mesh unchanged. No component of scale may be zero, since
// normals are divided by it: scale (2, 1, 1) turns a normal along (1, 1, 0) towards (0.5, 1, 0).
std::shared_ptr<engine::Mesh> Stretched(const engine::Mesh& mesh, glm::vec3 scale) {
    auto m = std::make_shared<engine::Mesh>(mesh);
    for (glm::vec3& p : m->m_positions) p *= scale;
    // Normals take the inverse scale, so they stay perpendicular to the stretched surface.
    for (glm::vec3& n : m->m_normals) n = glm::normalize(n / scale);
    m->RecalculateBounds();
    return m;
}

engine::SceneObject* Solid(engine::Runtime& rt, const char* name, engine::Transform* parent, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material, glm::vec3 position, glm::vec3 euler) {
    engine::SceneObject* o = rt.CreateObject(name, parent);
    // Position and angles are relative to the parent.
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>(std::move(material));
    return o;
}

}  // namespace content
