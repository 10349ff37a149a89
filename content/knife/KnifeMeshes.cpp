/*
 * Builds two kinds of mesh from scratch: a flat extruded piece with optional ground edges, and a
 * box cut into a grid. Both append vertices and triangles to a new mesh, give every flat surface
 * its own vertices so that edges stay hard, and recalculate the bounds last, once all positions
 * are in. Outline points are (z, y) pairs, so a point's x becomes the mesh's z.
 */
#include "content/knife/KnifeMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "content/look/Shapes.h"

namespace content {

std::shared_ptr<engine::Mesh> FlatPiece(const std::vector<glm::vec2>& outline, float thickness, glm::vec2 uvMin,
                                        glm::vec2 uvMax, glm::vec2 rimUv, float bevel, const std::vector<bool>& bevelled) {
    auto m = std::make_shared<engine::Mesh>();
    m->m_name = "FlatPiece";
    glm::vec2 lo = outline.front(), hi = outline.front();
    for (const glm::vec2& p : outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // The floor keeps uvOf from dividing by zero when the outline has no extent along one axis.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
    auto uvOf = [&](glm::vec2 p) { return uvMin + (p - lo) / span * (uvMax - uvMin); };
    const float hx = thickness * 0.5f;
    const size_t n = outline.size();
    // Edges beyond the end of the list count as square, so the empty default gives a piece without
    // any bevel.
    auto isBevelled = [&](size_t edge) { return bevel > 0.f && edge < bevelled.size() && bevelled[edge]; };
    // Outward for a counter-clockwise outline in (z, y).
    auto outward = [&](size_t edge) {
        const glm::vec2 d = glm::normalize(outline[(edge + 1) % n] - outline[edge]);
        return glm::vec2(d.y, -d.x);
    };
    // The faces' outline: each bevelled edge moved in by the bevel, the corners where the moved lines meet.
    std::vector<glm::vec2> face(outline);
    for (size_t i = 0; i < n; ++i) {
        const size_t before = (i + n - 1) % n;
        const float b1 = isBevelled(before) ? bevel : 0.f, b2 = isBevelled(i) ? bevel : 0.f;
        if (b1 == 0.f && b2 == 0.f) continue;
        const glm::vec2 n1 = outward(before), n2 = outward(i);
        const float det = n1.x * n2.y - n1.y * n2.x;
        // Solves for the shift that lies b1 inside the first edge and b2 inside the second. With
        // normals (0, -1) and (1, 0) and both bevels 0.1, det is 1 and the shift is (-0.1, 0.1).
        // If only one edge is bevelled, the corner slides along the other. Nearly parallel edges
        // have no usable crossing, so the corner moves straight in.
        glm::vec2 shift = std::abs(det) < 1e-4f ? -std::max(b1, b2) * n2
                                                : glm::vec2((-b1 * n2.y + b2 * n1.y) / det, (-b2 * n1.x + b1 * n2.x) / det);
        // A sharp tip would push its corner far in: keep it within a few bevels.
        const float most = 3.f * bevel;
        if (glm::length(shift) > most) shift *= most / glm::length(shift);
        face[i] = outline[i] + shift;
    }
    for (float side : {-1.f, 1.f}) {
        glm::vec3 normal(side, 0.f, 0.f);
        uint32_t base = static_cast<uint32_t>(m->m_positions.size());
        for (const glm::vec2& p : face) AddVertex(*m, {side * hx, p.y, p.x}, normal, uvOf(p));
        // A fan from the first corner, which covers the face correctly only because the outline is
        // convex.
        for (size_t i = 1; i + 1 < n; ++i)
            AddTriangle(*m, base, base + static_cast<uint32_t>(i), base + static_cast<uint32_t>(i + 1), normal);
    }
    const float rimHalf = hx * 0.2f;  // what is left of the thickness along a ground edge
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const glm::vec2 a = outline[i], b = outline[j];
        const glm::vec2 out2 = outward(i);
        const glm::vec3 normal(0.f, out2.y, out2.x);
        const float rx = isBevelled(i) ? rimHalf : hx;
        uint32_t v0 = AddVertex(*m, {-rx, a.y, a.x}, normal, rimUv);
        uint32_t v1 = AddVertex(*m, {rx, a.y, a.x}, normal, rimUv);
        uint32_t v2 = AddVertex(*m, {rx, b.y, b.x}, normal, rimUv);
        uint32_t v3 = AddVertex(*m, {-rx, b.y, b.x}, normal, rimUv);
        AddTriangle(*m, v0, v1, v2, normal);
        AddTriangle(*m, v0, v2, v3, normal);
        if (!isBevelled(i)) continue;
        for (float side : {-1.f, 1.f}) {
            // From the face's edge at the full thickness out to the rim: tilted between the two.
            const glm::vec3 bn = glm::normalize(glm::vec3(side * bevel, normal.y * (hx - rimHalf), normal.z * (hx - rimHalf)));
            const uint32_t f0 = AddVertex(*m, {side * hx, face[i].y, face[i].x}, bn, uvOf(face[i]));
            const uint32_t f1 = AddVertex(*m, {side * hx, face[j].y, face[j].x}, bn, uvOf(face[j]));
            const uint32_t e0 = AddVertex(*m, {side * rimHalf, a.y, a.x}, bn, uvOf(a));
            const uint32_t e1 = AddVertex(*m, {side * rimHalf, b.y, b.x}, bn, uvOf(b));
            AddTriangle(*m, f0, e0, e1, bn);
            AddTriangle(*m, f0, e1, f1, bn);
        }
    }
    m->RecalculateBounds();
    return m;
}

// Each side is a separate grid with UVs from 0 to 1. Sides that meet take the same segment count
// along their common edge, so their vertices line up there.
std::shared_ptr<engine::Mesh> GridBox(glm::vec3 size, glm::ivec3 segments) {
    auto m = std::make_shared<engine::Mesh>();
    m->m_name = "GridBox";
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.f, 1.f}) {
            glm::vec3 normal(0.f);
            normal[axis] = side;
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            // A count of zero or less becomes one segment, which also keeps the divisions below
            // valid.
            const int nu = std::max(1, segments[ua]), nv = std::max(1, segments[va]);
            uint32_t base = static_cast<uint32_t>(m->m_positions.size());
            for (int j = 0; j <= nv; ++j)
                for (int i = 0; i <= nu; ++i) {
                    glm::vec3 p(0.f);
                    p[axis] = side * h[axis];
                    p[ua] = -h[ua] + size[ua] * static_cast<float>(i) / static_cast<float>(nu);
                    p[va] = -h[va] + size[va] * static_cast<float>(j) / static_cast<float>(nv);
                    AddVertex(*m, p, normal, {static_cast<float>(i) / static_cast<float>(nu), static_cast<float>(j) / static_cast<float>(nv)});
                }
            for (int j = 0; j < nv; ++j)
                for (int i = 0; i < nu; ++i) {
                    // A row holds nu + 1 vertices, one more than its cells. With nu = 2, cell (1,
                    // 1) starts at base + 4 and its other corners are 5, 7 and 8 from base.
                    uint32_t a = base + static_cast<uint32_t>(j * (nu + 1) + i);
                    uint32_t b = a + 1, c = a + static_cast<uint32_t>(nu + 1), d = c + 1;
                    AddTriangle(*m, a, b, d, normal);
                    AddTriangle(*m, a, d, c, normal);
                }
        }
    m->RecalculateBounds();
    return m;
}

}  // namespace content
