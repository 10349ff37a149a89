// The hand-built meshes: a ground edge on the blade, cones and stretched shapes for the props.
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "content/knife/KnifeMeshes.h"
#include "content/look/Shapes.h"

namespace {

// A blade-like piece in (z, y): the seam along y = 0 and the heel at z = 0 stay square, the two
// outer edges are ground.
const std::vector<glm::vec2> PIECE = {{0.f, 0.f}, {0.6f, 0.f}, {0.5f, 0.06f}, {0.f, 0.08f}};
const std::vector<bool> OUTER = {false, true, true, false};
constexpr float THICK = 0.014f, BEVEL = 0.01f;

bool Inside(glm::vec2 p, float slack = 1e-5f) {
    for (size_t i = 0; i < PIECE.size(); ++i) {
        const glm::vec2 a = PIECE[i], b = PIECE[(i + 1) % PIECE.size()];
        const glm::vec2 d = b - a;
        if (d.x * (p.y - a.y) - d.y * (p.x - a.x) < -slack) return false;  // right of a counter-clockwise edge
    }
    return true;
}

TEST(FlatPiece, AGroundEdgeTiltsTowardTheOutlineAndLeavesTheSeamSquare) {
    const auto plain = content::FlatPiece(PIECE, THICK, {0, 0}, {0.5f, 0.5f}, {0.75f, 0.75f});
    const auto ground = content::FlatPiece(PIECE, THICK, {0, 0}, {0.5f, 0.5f}, {0.75f, 0.75f}, BEVEL, OUTER);
    EXPECT_NO_THROW(ground->Validate());
    // Grinding takes nothing off the outline: the pieces still meet and the colliders still fit.
    EXPECT_NEAR(glm::distance(plain->GetBounds().Min(), ground->GetBounds().Min()), 0.f, 1e-6f);
    EXPECT_NEAR(glm::distance(plain->GetBounds().Max(), ground->GetBounds().Max()), 0.f, 1e-6f);

    int tilted = 0, seamFullThickness = 0;
    for (size_t i = 0; i < ground->VertexCount(); ++i) {
        const glm::vec3 p = ground->m_positions[i], n = ground->m_normals[i];
        const glm::vec2 uv = ground->m_uvs[i];
        const glm::vec2 zy(p.z, p.y);
        ASSERT_TRUE(Inside(zy)) << "vertex " << i << " lies outside the outline";
        // Every texel the faces or the bevels use is in the paint island, or on the rim's corner.
        const bool island = uv.x >= -1e-6f && uv.x <= 0.5f + 1e-6f && uv.y >= -1e-6f && uv.y <= 0.5f + 1e-6f;
        EXPECT_TRUE(island || uv == glm::vec2(0.75f)) << "vertex " << i;
        if (std::abs(n.x) > 0.2f && std::abs(n.x) < 0.98f) {
            ++tilted;
            // Between the face and the edge it leads to: facing the same side as its x, and outward.
            EXPECT_GT(n.x * p.x, 0.f);
            const glm::vec2 centre(0.275f, 0.035f);
            EXPECT_GT(glm::dot(zy - centre, glm::vec2(n.z, n.y)), 0.f) << "vertex " << i << " faces into the blade";
        }
        if (n.y < -0.999f && std::abs(std::abs(p.x) - THICK * 0.5f) < 1e-6f) ++seamFullThickness;  // the seam's rim faces -y
    }
    EXPECT_EQ(tilted, 2 * 2 * 4) << "two ground edges, a bevel a side, four vertices each";
    EXPECT_EQ(seamFullThickness, 4) << "the seam's rim keeps the whole thickness, so no groove shows where the pieces meet";
}

TEST(FlatPiece, ASharpTipKeepsItsFaceCornerNearTheTip) {
    // A needle of a tip: the corner where the two moved edges meet would run far along the blade.
    const std::vector<glm::vec2> needle = {{0.f, 0.f}, {0.6f, 0.f}, {0.f, 0.02f}};
    const auto m = content::FlatPiece(needle, THICK, {0, 0}, {1, 1}, {1, 1}, BEVEL, {false, true, false});
    float nearest = 1.f;
    for (size_t i = 0; i < m->VertexCount(); ++i)
        if (std::abs(m->m_normals[i].x) > 0.99f) nearest = std::min(nearest, glm::distance(glm::vec2(m->m_positions[i].z, m->m_positions[i].y), needle[1]));
    EXPECT_LE(nearest, 3.f * BEVEL + 1e-5f);
}

TEST(PropMeshes, StretchedNormalsStayPerpendicularAndFrustumsLeanWithTheirSides) {
    const glm::vec3 scale(2.f, 0.5f, 1.f);
    const auto egg = content::Stretched(*engine::shapes::Sphere(1.f, 16, 12), scale);
    for (size_t i = 0; i < egg->VertexCount(); ++i) {
        // On an ellipsoid the normal is the gradient of (x/a)² + (y/b)² + (z/c)².
        const glm::vec3 p = egg->m_positions[i];
        if (glm::length(p) < 1e-4f) continue;
        const glm::vec3 expected = glm::normalize(p / (scale * scale));
        EXPECT_GT(glm::dot(egg->m_normals[i], expected), 0.999f) << "vertex " << i;
    }
    EXPECT_NEAR(egg->GetBounds().extents.x, 2.f, 1e-4f);
    EXPECT_NEAR(egg->GetBounds().extents.y, 0.5f, 1e-4f);

    const auto cone = content::Frustum(1.f, 0.f, 1.f, 12);
    EXPECT_NO_THROW(cone->Validate());
    EXPECT_NEAR(cone->GetBounds().extents.y, 0.5f, 1e-6f);
    int sides = 0;
    for (size_t i = 0; i < cone->VertexCount(); ++i) {
        const glm::vec3 n = cone->m_normals[i];
        if (std::abs(n.y) > 0.99f) continue;  // the base
        ++sides;
        EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-4f) << "a 45° cone's side leans up by 45°";
    }
    EXPECT_GT(sides, 0);
}

}  // namespace
