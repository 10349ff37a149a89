/*
 * Keeps triangle meshes consistent and builds simple shapes. A builder fills positions, normals,
 * UVs and indices side by side, then recalculates the bounds; code that edits positions later has
 * to do that itself. Winding follows one rule throughout: the cross product of the edges from a
 * triangle's first vertex to its second and third points out of the front, and RecalculateNormals
 * depends on it. Nothing here calls Validate or MarkChanged, so whoever edits a mesh checks it and
 * bumps the version for GPU copies to follow.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>

namespace engine {

bool Bounds::Contains(const glm::vec3& p) const {
    glm::vec3 d = glm::abs(p - center);
    // Points exactly on a face count as inside.
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

void Bounds::Encapsulate(const glm::vec3& p) {
    // Both corners are taken before center changes, because Min() and Max() are computed from it.
    // A box from -1 to 1 on x that takes in x = 3 gets center 1 and extents 2. A default Bounds
    // already holds the origin, so growing one keeps the origin inside.
    glm::vec3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

void Mesh::RecalculateBounds() {
    if (m_positions.empty()) {
        m_bounds = Bounds{};
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
    // lies elsewhere.
    glm::vec3 mn = m_positions[0], mx = m_positions[0];
    for (const auto& p : m_positions) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    m_bounds.center = (mn + mx) * 0.5f;
    m_bounds.extents = (mx - mn) * 0.5f;
}

void Mesh::RecalculateNormals() {
    m_normals.assign(m_positions.size(), glm::vec3(0.f));
    // Indices are used unchecked, so they must be below the position count. The cross product is
    // left unnormalised: its length is twice the triangle's area, so large triangles pull harder
    // on a shared vertex. Vertices duplicated at a seam or hard edge are summed separately and
    // keep their own normals.
    for (size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        uint32_t a = m_triangles[i], b = m_triangles[i + 1], c = m_triangles[i + 2];
        // Clockwise winding seen from the front, as on a left-handed device.
        glm::vec3 n = glm::cross(m_positions[b] - m_positions[a], m_positions[c] - m_positions[a]);
        m_normals[a] += n;
        m_normals[b] += n;
        m_normals[c] += n;
    }
    for (auto& n : m_normals) {
        float len = glm::length(n);
        // Vertices that no triangle uses, or only zero-area ones, get up instead of a division by
        // zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
}

void Mesh::Validate() const {
    // Optional arrays may be empty, but a partly filled one is an error.
    size_t n = m_positions.size();
    if (!m_normals.empty() && m_normals.size() != n) throw std::logic_error("Mesh '" + m_name + "': normals do not match positions");
    if (!m_uvs.empty() && m_uvs.size() != n) throw std::logic_error("Mesh '" + m_name + "': uvs do not match positions");
    if (!m_colors.empty() && m_colors.size() != n) throw std::logic_error("Mesh '" + m_name + "': colors do not match positions");
    if (m_triangles.size() % 3) throw std::logic_error("Mesh '" + m_name + "': triangle list is not a multiple of three");
    for (uint32_t i : m_triangles)
        if (i >= n) throw std::logic_error("Mesh '" + m_name + "': triangle index out of range");
}

namespace shapes {
namespace {
constexpr float PI = 3.14159265358979323846f;
}

std::shared_ptr<Mesh> Box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->m_name = "Box";
    glm::vec3 h = size * 0.5f;
    // Six faces, four vertices each, so every face has flat normals and its own UVs.
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // For the top and bottom faces the cross product with y would be zero, so x serves as the
        // first axis there. In either case u, v and n are perpendicular unit vectors, and p lands
        // on a cube from -1 to 1 before h scales it.
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::cross(glm::vec3(0, 1, 0), n);
        glm::vec3 v = glm::cross(n, u);
        uint32_t base = static_cast<uint32_t>(m->m_positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const glm::vec2& c : corners) {
            glm::vec3 p = n + u * c.x + v * c.y;
            m->m_positions.push_back(p * h);
            m->m_normals.push_back(n);
            m->m_uvs.push_back(glm::vec2(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f));
        }
        // Clockwise seen from outside (left-handed front faces).
        glm::vec3 e1 = m->m_positions[base + 1] - m->m_positions[base];
        glm::vec3 e2 = m->m_positions[base + 2] - m->m_positions[base];
        bool frontIsClockwise = glm::dot(glm::cross(e1, e2), n) > 0;
        if (frontIsClockwise)
            m->m_triangles.insert(m->m_triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m->m_triangles.insert(m->m_triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Quad(glm::vec2 size) {
    auto m = std::make_shared<Mesh>();
    m->m_name = "Quad";
    glm::vec2 h = size * 0.5f;
    m->m_positions = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
    m->m_normals.assign(4, glm::vec3(0, 0, -1));
    m->m_uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Clockwise seen from -z, where it faces.
    m->m_triangles = {0, 3, 2, 0, 2, 1};
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->m_name = "Sphere";
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;
        float phi = v * PI;
        // The last column repeats the first one's place with u = 1, so the texture does not run
        // backwards across the seam. The defaults of 16 and 12 give 17 x 13 = 221 vertices.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float theta = u * 2.f * PI;
            glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
            m->m_positions.push_back(n * radius);
            m->m_normals.push_back(n);
            m->m_uvs.push_back({u, v});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Rows are segments + 1 long: with 16 segments, r = 1 and s = 2 give a = 19 and c =
            // 36. At the poles one triangle of each pair shrinks to practically no area.
            uint32_t a = static_cast<uint32_t>(r * (segments + 1) + s), b = a + 1;
            uint32_t c = a + static_cast<uint32_t>(segments + 1), d = c + 1;
            // Clockwise seen from outside, like the other shapes.
            m->m_triangles.insert(m->m_triangles.end(), {a, c, b, b, c, d});
        }
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->m_name = "Cylinder";
    segments = std::max(3, segments);
    float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        float u = static_cast<float>(s) / segments;
        float theta = u * 2.f * PI;
        glm::vec3 n(std::cos(theta), 0, std::sin(theta));
        m->m_positions.push_back(n * radius + glm::vec3(0, -h, 0));
        m->m_positions.push_back(n * radius + glm::vec3(0, h, 0));
        m->m_normals.push_back(n);
        m->m_normals.push_back(n);
        m->m_uvs.push_back({u, 0});
        m->m_uvs.push_back({u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Vertices were pushed in pairs, so even indices are on the bottom edge and odd ones on
        // the top.
        uint32_t a = static_cast<uint32_t>(s * 2);
        m->m_triangles.insert(m->m_triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        glm::vec3 n(0, cap ? 1.f : -1.f, 0);
        // Caps get their own rim vertices because the side's normals point outwards, not along y.
        uint32_t centre = static_cast<uint32_t>(m->m_positions.size());
        m->m_positions.push_back({0, y, 0});
        m->m_normals.push_back(n);
        m->m_uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float theta = static_cast<float>(s) / segments * 2.f * PI;
            m->m_positions.push_back({std::cos(theta) * radius, y, std::sin(theta) * radius});
            m->m_normals.push_back(n);
            m->m_uvs.push_back({std::cos(theta) * 0.5f + 0.5f, std::sin(theta) * 0.5f + 0.5f});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = centre + 1 + static_cast<uint32_t>(s);
            // The caps face opposite ways, so the rim order is reversed for the top one.
            if (cap)
                m->m_triangles.insert(m->m_triangles.end(), {centre, a + 1, a});
            else
                m->m_triangles.insert(m->m_triangles.end(), {centre, a, a + 1});
        }
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace shapes
}  // namespace engine
