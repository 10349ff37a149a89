/*
 * Generates two kinds of mesh: a convex outline extruded to a thin plate, and a box whose faces
 * are divided into grids. Both append vertices through Vertex and pass the returned indices to
 * Tri, which settles the winding from the outward normal, so callers may list corners in either
 * order. Faces do not share vertices, which keeps normals and UVs separate at the edges. Bounds
 * are recalculated last, once the positions are in.
 */
#include "content/knife/KnifeMeshes.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace content {
namespace {

// Adds a triangle wound as a front face for the outward normal `n` (clockwise seen from outside).
void Tri(engine::Mesh& m, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& n) {
    // A positive dot product means the order already suits `n`. For corners (0,0,0), (1,0,0),
    // (0,1,0) the cross product is +z, so a normal of +z keeps a, b, c and one of -z swaps the
    // last two.
    glm::vec3 e1 = m.m_positions[b] - m.m_positions[a];
    glm::vec3 e2 = m.m_positions[c] - m.m_positions[a];
    if (glm::dot(glm::cross(e1, e2), n) > 0.f)
        m.m_triangles.insert(m.m_triangles.end(), {a, b, c});
    else
        m.m_triangles.insert(m.m_triangles.end(), {a, c, b});
}

// The three arrays must grow together, since one index addresses position, normal and UV alike.
uint32_t Vertex(engine::Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.m_positions.push_back(p);
    m.m_normals.push_back(n);
    m.m_uvs.push_back(uv);
    return static_cast<uint32_t>(m.m_positions.size() - 1);
}

}  // namespace

std::shared_ptr<engine::Mesh> FlatPiece(const std::vector<glm::vec2>& outline, float thickness, glm::vec2 uvMin,
                                        glm::vec2 uvMax, glm::vec2 rimUv) {
    auto m = std::make_shared<engine::Mesh>();
    m->m_name = "FlatPiece";
    glm::vec2 lo = outline.front(), hi = outline.front();
    for (const glm::vec2& p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // The lower limit keeps uvOf from dividing by zero when the outline has no extent along one
    // axis.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
    auto uvOf = [&](glm::vec2 p) { return uvMin + (p - lo) / span * (uvMax - uvMin); };
    const float hx = thickness * 0.5f;
    const size_t n = outline.size();
    for (float side : {-1.f, 1.f}) {
        glm::vec3 normal(side, 0.f, 0.f);
        uint32_t base = static_cast<uint32_t>(m->m_positions.size());
        for (const glm::vec2& p : outline) Vertex(*m, {side * hx, p.y, p.x}, normal, uvOf(p));
        // A fan from the first point, which is why the outline must be convex: five points give
        // 0-1-2, 0-2-3 and 0-3-4.
        for (size_t i = 1; i + 1 < n; ++i)
            Tri(*m, base, base + static_cast<uint32_t>(i), base + static_cast<uint32_t>(i + 1), normal);
    }
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = outline[i], b = outline[(i + 1) % n];
        // Neighbouring points must differ, and the first must not be repeated at the end, because
        // the modulo above already closes the loop and a zero-length edge has no direction to
        // normalise.
        glm::vec2 d = glm::normalize(b - a);
        // Outward for a counter-clockwise outline in (z, y).
        glm::vec3 normal(0.f, -d.x, d.y);
        uint32_t v0 = Vertex(*m, {-hx, a.y, a.x}, normal, rimUv);
        uint32_t v1 = Vertex(*m, {hx, a.y, a.x}, normal, rimUv);
        uint32_t v2 = Vertex(*m, {hx, b.y, b.x}, normal, rimUv);
        uint32_t v3 = Vertex(*m, {-hx, b.y, b.x}, normal, rimUv);
        Tri(*m, v0, v1, v2, normal);
        Tri(*m, v0, v2, v3, normal);
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<engine::Mesh> GridBox(glm::vec3 size, glm::ivec3 segments) {
    auto m = std::make_shared<engine::Mesh>();
    m->m_name = "GridBox";
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.f, 1.f}) {
            glm::vec3 normal(0.f);
            normal[axis] = side;
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            // At least one segment per axis, as the counts are divisors below.
            const int nu = std::max(1, segments[ua]), nv = std::max(1, segments[va]);
            uint32_t base = static_cast<uint32_t>(m->m_positions.size());
            for (int j = 0; j <= nv; ++j)
                for (int i = 0; i <= nu; ++i) {
                    glm::vec3 p(0.f);
                    p[axis] = side * h[axis];
                    p[ua] = -h[ua] + size[ua] * static_cast<float>(i) / static_cast<float>(nu);
                    p[va] = -h[va] + size[va] * static_cast<float>(j) / static_cast<float>(nv);
                    Vertex(*m, p, normal, {static_cast<float>(i) / static_cast<float>(nu), static_cast<float>(j) / static_cast<float>(nv)});
                }
            for (int j = 0; j < nv; ++j)
                for (int i = 0; i < nu; ++i) {
                    // Rows hold nu + 1 vertices, so with nu = 2 the cell i = 0, j = 1 has corners
                    // base + 3, 4, 6 and 7.
                    uint32_t a = base + static_cast<uint32_t>(j * (nu + 1) + i);
                    uint32_t b = a + 1, c = a + static_cast<uint32_t>(nu + 1), d = c + 1;
                    Tri(*m, a, b, d, normal);
                    Tri(*m, a, d, c, normal);
                }
        }
    m->RecalculateBounds();
    return m;
}

}  // namespace content
