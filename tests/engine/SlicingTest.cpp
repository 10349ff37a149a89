/*
 * Cuts meshes with a plane and measures the halves, then does the same through components in a
 * running scene. The helpers at the top measure volume, closedness and facing area straight from
 * the triangle list, so the results are judged without help from the slicer. They depend on
 * winding: with outward front faces the volume is positive and neighbouring triangles run along a
 * shared edge in opposite directions. The component tests reach the slicer through
 * SliceableObject, by trigger events or a direct call, and learn of new halves through a step
 * installed in SetUp.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/slicing/MeshSlicer.h"
#include "engine/slicing/Sliceable.h"

using namespace engine;

namespace {

// Signed volume; positive when front faces (cross(b - a, c - a)) point outwards.
double Volume(const Mesh& m) {
    // Each triangle spans a tetrahedron with the origin, whose signed volume is a sixth of the
    // triple product. On a closed mesh the parts outside the solid cancel, so the origin may lie
    // anywhere.
    double v = 0;
    for (size_t i = 0; i + 2 < m.m_triangles.size(); i += 3) {
        const glm::vec3& a = m.m_positions[m.m_triangles[i]];
        const glm::vec3& b = m.m_positions[m.m_triangles[i + 1]];
        const glm::vec3& c = m.m_positions[m.m_triangles[i + 2]];
        v += glm::dot(glm::cross(b - a, c - a), a) / 6.0;
    }
    return v;
}

// Closed and consistently wound: every edge between two distinct positions is used exactly once
// in each direction.
::testing::AssertionResult Closed(const Mesh& m) {
    // Vertices doubled for their normals or UVs must count as one point, so positions are rounded
    // to steps of 1e-4: 0.50004 and 0.49996 both become 5000.
    auto key = [](const glm::vec3& p) {
        return std::tuple<long, long, long>(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (size_t i = 0; i + 2 < m.m_triangles.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            auto a = key(m.m_positions[m.m_triangles[i + k]]);
            auto b = key(m.m_positions[m.m_triangles[i + (k + 1) % 3]]);
            if (a != b) ++edges[{a, b}];
        }
    for (auto& [e, n] : edges) {
        // Compares the counts of both directions; an edge missing from the map counts as 0, which
        // is what the border of a hole gives.
        auto rev = edges.find({e.second, e.first});
        int back = rev == edges.end() ? 0 : rev->second;
        if (n != back)
            return ::testing::AssertionFailure() << "edge used " << n << " times one way, " << back << " the other";
    }
    return ::testing::AssertionSuccess();
}

// Area of the triangles facing `normal`.
double AreaFacing(const Mesh& m, const glm::vec3& normal) {
    double area = 0;
    for (size_t i = 0; i + 2 < m.m_triangles.size(); i += 3) {
        const glm::vec3& a = m.m_positions[m.m_triangles[i]];
        glm::vec3 c = glm::cross(m.m_positions[m.m_triangles[i + 1]] - a, m.m_positions[m.m_triangles[i + 2]] - a);
        float len = glm::length(c);
        // `len` is twice the triangle's area. The first test keeps triangles with no area out of
        // the division; 0.9999 allows about 0.8 degrees between the normals.
        if (len > 1e-9f && glm::dot(c / len, normal) > 0.9999f) area += len * 0.5;
    }
    return area;
}

// Front faces turned the other way (the triangles above wind inwards).
std::shared_ptr<Mesh> Flipped(std::shared_ptr<Mesh> m) {
    // Swapping two corners reverses a triangle. The mesh is changed in place and the same pointer
    // returned.
    for (size_t i = 0; i + 2 < m->m_triangles.size(); i += 3) std::swap(m->m_triangles[i + 1], m->m_triangles[i + 2]);
    return m;
}

// An L-shaped prism (2 × 2 with the 1 × 1 corner at +x +y missing), 1 deep along z: a concave section.
std::shared_ptr<Mesh> LPrism() {
    const glm::vec2 outline[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // counter-clockwise
    auto m = std::make_shared<Mesh>();
    // Outline corner i becomes vertex i at z = -0.5 and vertex 6 + i at z = 0.5, which the index
    // sums below rely on.
    for (float z : {-0.5f, 0.5f})
        for (const glm::vec2& p : outline) m->m_positions.emplace_back(p.x, p.y, z);
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) { m->m_triangles.insert(m->m_triangles.end(), {a, b, c}); };
    // Caps split into rectangles [0,1,2,3 + 0,3,4,5].
    const uint32_t capTris[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}};
    for (auto& t : capTris) {
        tri(6 + t[0], 6 + t[2], 6 + t[1]);
        tri(t[0], t[1], t[2]);
    }
    for (uint32_t i = 0; i < 6; ++i) {
        uint32_t j = (i + 1) % 6;
        tri(i, 6 + i, j);
        tri(j, 6 + i, 6 + j);
    }
    m->m_uvs.assign(m->m_positions.size(), glm::vec2(0.f));
    // Turned before the normals are worked out, since these follow the winding.
    Flipped(m)->RecalculateNormals();
    return m;
}

TEST(MeshSlicer, HalvesAreClosedKeepTheVolumeAndLieOnTheirSides) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        glm::vec3 point, normal;
        double positiveVolume;  // < 0: only check the sum
        double capArea;         // < 0: not checked
    };
    // In the first case 0.5 - 0.2 leaves a slab 0.3 thick over a 1 × 1 cap. The diagonal cut has a
    // cap of √2 × 1. The L has area 3 and is 0.4 deep from z = 0.1 to 0.5, so its positive half
    // holds 1.2.
    const Case cases[] = {
        {"box, straight", shapes::Box({1, 1, 1}), {0.2f, 0, 0}, {1, 0, 0}, 0.3, 1.0},
        {"box, through two edges", shapes::Box({1, 1, 1}), {0, 0, 0}, {1, 1, 0}, 0.5, std::sqrt(2.0)},
        {"box, through a face's vertices", shapes::Box({1, 2, 1}), {0, 0.5f, 0}, {0, 1, 0}, 0.5, 1.0},
        {"box, tilted", shapes::Box({2, 1, 1}), {0.1f, 0.1f, 0}, {1, 2, 0.5f}, -1, -1},
        {"sphere", shapes::Sphere(0.5f, 24, 16), {0, 0.1f, 0}, {0, 1, 0.3f}, -1, -1},
        {"cylinder across", shapes::Cylinder(0.5f, 2, 20), {0, 0.3f, 0}, {0, 1, 0}, -1, 3.14159 * 0.25},
        {"cylinder along", shapes::Cylinder(0.5f, 2, 20), {0, 0, 0}, {1, 0, 0}, -1, 2.0},
        {"concave section", LPrism(), {0, 0, 0.1f}, {0, 0, 1}, 3.0 * 0.4, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The input has to be closed to begin with: a hole in a half would otherwise prove nothing
        // about the cut.
        ASSERT_TRUE(Closed(*c.mesh));
        auto cut = SliceMesh(*c.mesh, c.point, c.normal);
        ASSERT_TRUE(cut.has_value());
        const Mesh& pos = *cut->positive;
        const Mesh& neg = *cut->negative;
        EXPECT_NO_THROW(pos.Validate());
        EXPECT_NO_THROW(neg.Validate());
        EXPECT_TRUE(Closed(pos));
        EXPECT_TRUE(Closed(neg));

        double whole = Volume(*c.mesh), vp = Volume(pos), vn = Volume(neg);
        EXPECT_GT(vp, 0);
        EXPECT_GT(vn, 0);
        EXPECT_NEAR(vp + vn, whole, 1e-4 * std::abs(whole));
        if (c.positiveVolume >= 0) {
            EXPECT_NEAR(vp, c.positiveVolume, 1e-4);
        }

        // The case normals need not have unit length; once normalised, the products below are
        // distances and 1e-4 is a length.
        glm::vec3 n = glm::normalize(c.normal);
        for (const glm::vec3& p : pos.m_positions) {
            ASSERT_GE(glm::dot(p - c.point, n), -1e-4f);
        }
        for (const glm::vec3& p : neg.m_positions) {
            ASSERT_LE(glm::dot(p - c.point, n), 1e-4f);
        }
        // Cap vertices: on the plane, normal facing out of the half, UVs near the unit square.
        size_t capVertices = 0;
        for (size_t i = 0; i < pos.VertexCount(); ++i)
            if (glm::dot(pos.m_normals[i], -n) > 0.9999f && std::abs(glm::dot(pos.m_positions[i] - c.point, n)) < 1e-4f) {
                ++capVertices;
                EXPECT_GT(pos.m_uvs[i].x, -0.6f);
                EXPECT_LT(pos.m_uvs[i].x, 1.6f);
            }
        // A cap has at least one triangle; without this the UV checks could pass by finding no cap
        // vertex.
        EXPECT_GE(capVertices, 3u);
        if (c.capArea >= 0) {
            // At the cut the positive half faces against the normal and the negative half along
            // it. The 2 % leaves room for round sections, where the mesh has a polygon a little
            // smaller than the circle.
            EXPECT_NEAR(AreaFacing(pos, -n), c.capArea, 0.02 * c.capArea);
            EXPECT_NEAR(AreaFacing(neg, n), c.capArea, 0.02 * c.capArea);
        }
    }
}

TEST(MeshSlicer, PlanesThatDoNotPassThroughTheMeshCutNothing) {
    auto box = shapes::Box({1, 1, 1});
    struct Case {
        const char* name;
        glm::vec3 point, normal;
    };
    // The box reaches from -0.5 to 0.5, so the face and corner planes touch it with nothing
    // beyond. The last case has no direction to normalise.
    const Case cases[] = {
        {"beside", {3, 0, 0}, {1, 0, 0}},
        {"on a face", {0.5f, 0, 0}, {1, 0, 0}},
        {"touching a corner", {0.5f, 0.5f, 0.5f}, {1, 1, 1}},
        {"no normal", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SliceMesh(*box, c.point, c.normal).has_value());
    }
}

TEST(MeshSlicer, AttributesAreInterpolatedAlongCutEdges) {
    auto quadBox = shapes::Box({2, 1, 1});
    quadBox->m_colors.assign(quadBox->VertexCount(), glm::vec4(0.f));
    // x runs from -1 to 1, so the colour runs from 0 to 2 and a side vertex made at the cut, x =
    // 0.5, must get 1.5.
    for (size_t i = 0; i < quadBox->VertexCount(); ++i) quadBox->m_colors[i] = glm::vec4(quadBox->m_positions[i].x + 1.f);
    SliceOptions options;
    options.capColor = {1, 0, 0, 1};
    auto cut = SliceMesh(*quadBox, {0.5f, 0, 0}, {1, 0, 0}, options);
    ASSERT_TRUE(cut);
    for (size_t i = 0; i < cut->positive->VertexCount(); ++i) {
        const glm::vec3& p = cut->positive->m_positions[i];
        const glm::vec4& col = cut->positive->m_colors[i];
        // Along the cut, side and cap vertices share positions; the cap's normal towards -x tells
        // them apart.
        bool cap = std::abs(p.x - 0.5f) < 1e-5f && cut->positive->m_normals[i].x < -0.999f;
        if (cap) {
            EXPECT_EQ(col, options.capColor);
        } else {
            EXPECT_NEAR(col.x, p.x + 1.f, 1e-5f);  // colour follows x linearly
        }
    }
}

// ---------------------------------------------------------------- components

struct SlicingScene : ::testing::Test {
    Runtime rt;
    std::vector<std::pair<std::string, std::string>> steps;
    void SetUp() override {
        SliceableObject::SetNewObjectStep([this](SceneObject& pos, SceneObject& neg) {
            // The new names let the tests look the halves up with Find.
            pos.SetName(pos.Name() + "_pos");
            neg.SetName(neg.Name() + "_neg");
            steps.emplace_back(pos.Name(), neg.Name());
        });
    }
    // The step is set on the class and captures this fixture, so it is emptied before the fixture
    // goes.
    void TearDown() override { SliceableObject::SetNewObjectStep({}); }
};

TEST_F(SlicingScene, BladeEnteringTheTriggerCutsAlongItsAxisAndMotion) {
    SceneObject* paper = rt.CreateObject("Paper");
    paper->GetTransform().SetPosition({0.3f, 0.5f, 3});
    paper->AddComponent<MeshFilter>()->SetSharedMesh(shapes::Box({2, 1, 0.1f}));
    auto* collider = paper->AddComponent<MeshCollider>();
    collider->SetIsTrigger(true);
    paper->AddComponent<SliceableObject>();
    auto* original = paper->GetComponent<MeshFilter>()->SharedMesh().get();

    SceneObject* knife = rt.CreateObject("Knife");
    knife->AddComponent<Rigidbody>()->SetIsKinematic(true);
    SceneObject* blade = rt.CreateObject("Blade", &knife->GetTransform());
    blade->GetTransform().SetLocalPosition({0, 0.5f, 0});
    auto* bladeBox = blade->AddComponent<BoxCollider>();
    bladeBox->SetSize({0.02f, 1, 0.4f});
    bladeBox->SetIsTrigger(true);
    blade->AddComponent<SliceBlade>();

    for (int i = 0; i < 120; ++i) {
        // 120 steps of 1/12 take the knife from z = 0 to 10, through the paper at 3. A step is
        // shorter than the blade's 0.4 depth, so the blade cannot jump over the paper.
        knife->GetTransform().Translate({0, 0, 5.f / 60.f});
        rt.Step();
    }
    ASSERT_EQ(steps.size(), 1u);  // the new half overlaps the blade too, but halves are not cut again
    EXPECT_EQ(steps[0], (std::pair<std::string, std::string>{"Paper_pos", "Paper_neg"}));

    SceneObject* pos = rt.Find("Paper_pos");
    SceneObject* neg = rt.Find("Paper_neg");
    ASSERT_TRUE(pos && neg);
    EXPECT_EQ(pos->GetTransform().Parent(), neg->GetTransform().Parent());
    for (SceneObject* half : {pos, neg}) {
        const auto& mesh = half->GetComponent<MeshFilter>()->SharedMesh();
        ASSERT_NE(mesh.get(), original);
        EXPECT_EQ(half->GetComponent<MeshCollider>()->SharedMesh(), mesh);
        EXPECT_TRUE(half->GetComponent<MeshCollider>()->IsTrigger());
        float sign = half == pos ? 1.f : -1.f;  // blade up × motion +z = +x
        // Mesh positions are local and the paper stands at x = 0.3, so p.x + 0.3 is the world x.
        for (const glm::vec3& p : mesh->m_positions) ASSERT_GE(sign * (p.x + 0.3f), -1e-4f);  // the blade runs at world x = 0
    }
}

TEST_F(SlicingScene, BladeNamingAnotherColliderDoesNotCutAndAMissedPlaneMakesNoHalves) {
    SceneObject* block = rt.CreateObject("Block");
    block->AddComponent<MeshFilter>()->SetSharedMesh(shapes::Box({1, 1, 1}));
    auto* sliceable = block->AddComponent<SliceableObject>();

    EXPECT_EQ(sliceable->Slice({5, 0, 0}, {1, 0, 0}), nullptr);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(sliceable->m_cuts, 0);

    SceneObject* knife = rt.CreateObject("Knife");
    knife->AddComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    auto* handle = knife->AddComponent<SphereCollider>();
    auto* blade = knife->AddComponent<SliceBlade>();
    // With a collider named, the knife's other colliders must not cut.
    blade->m_collider = handle;
    // The event is handed over directly, so no frame or real overlap is needed.
    sliceable->OnTriggerEnter(*knife->GetComponent<BoxCollider>());
    EXPECT_TRUE(steps.empty());
    sliceable->OnTriggerEnter(*handle);
    EXPECT_EQ(steps.size(), 1u);
}

}  // namespace
