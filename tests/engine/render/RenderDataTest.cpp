// Render data that needs no GPU: materials, line strips, the sky, shape winding.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"

using namespace engine;

TEST(MeshRenderer, GetMaterialCopiesTheSharedMaterialOnceAndLeavesOthersAlone) {
    Runtime rt;
    auto shared = Material::Create({1, 0, 0, 1});
    auto* a = rt.CreateObject("a")->AddComponent<MeshRenderer>(shared);
    auto* b = rt.CreateObject("b")->AddComponent<MeshRenderer>(shared);
    Material* own = a->GetMaterial();
    own->SetFloat(Material::DISSOLVE_AMOUNT, 0.5f);
    EXPECT_EQ(a->GetMaterial(), own);  // one copy, not one per call
    EXPECT_NE(own, shared.get());
    EXPECT_FALSE(shared->HasFloat(Material::DISSOLVE_AMOUNT));
    EXPECT_EQ(b->SharedMaterial(), shared);
    EXPECT_FLOAT_EQ(own->GetFloat(Material::DISSOLVE_AMOUNT), 0.5f);
    EXPECT_FLOAT_EQ(own->GetFloat("_Missing", 7.f), 7.f);
}

TEST(LineRenderer, WidthFollowsTheCurveTimesTheMultiplier) {
    Runtime rt;
    auto* line = rt.CreateObject("line")->AddComponent<LineRenderer>();
    line->m_widthMultiplier = 2.f;
    line->m_widthCurve = {{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.5f}};
    struct Case {
        float t, width;
    } cases[] = {{-1.f, 0.f}, {0.f, 0.f}, {0.25f, 1.f}, {0.5f, 2.f}, {0.75f, 1.5f}, {1.f, 1.f}, {2.f, 1.f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(line->WidthAt(c.t), c.width) << "t " << c.t;
    line->m_widthCurve.clear();
    EXPECT_FLOAT_EQ(line->WidthAt(0.3f), 2.f);
}

TEST(LineRenderer, StripFacesTheEyeWithTheCurveWidthAtEachPointByLength) {
    Runtime rt;
    SceneObject* o = rt.CreateObject("line");
    o->GetTransform().SetPosition({0, 0, 5});
    auto* line = o->AddComponent<LineRenderer>();
    line->m_useWorldSpace = false;  // points follow the object
    line->m_positions = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
    line->m_widthMultiplier = 1.f;
    line->m_widthCurve = {{0.f, 0.2f}, {1.f, 1.f}};
    std::vector<LineVertex> strip;
    line->BuildStrip({0, 0, 0}, strip);
    ASSERT_EQ(strip.size(), 6u);
    // Point 1 is a quarter of the length along: width 0.2 + 0.8 * 0.25.
    EXPECT_NEAR(glm::distance(strip[2].position, strip[3].position), 0.4f, 1e-4f);
    EXPECT_NEAR(strip[2].u, 0.25f, 1e-5f);
    for (const LineVertex& v : strip) {
        EXPECT_NEAR(v.position.z, 5.f, 1e-4f);  // across the view (eye on -z), not towards it
    }
    line->m_positions.resize(1);
    line->BuildStrip({0, 0, 0}, strip);
    EXPECT_TRUE(strip.empty());
}

TEST(SkyGradient, ColourByHeightOfTheViewDirection) {
    Runtime rt;
    auto* sky = rt.CreateObject("sky")->AddComponent<SkyGradient>();
    sky->m_topColor = {0, 0, 1, 1};
    sky->m_horizonColor = {1, 1, 1, 1};
    sky->m_bottomColor = {0, 1, 0, 1};
    EXPECT_EQ(sky->ColorAt({0, 5, 0}), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(sky->ColorAt({3, 0, 4}), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(sky->ColorAt({0, -2, 0}), glm::vec4(0, 1, 0, 1));
    glm::vec4 halfUp = sky->ColorAt({1, 1, 0});
    EXPECT_GT(halfUp.b, halfUp.r);
    EXPECT_LT(halfUp.r, 1.f);
    EXPECT_EQ(SkyGradient::Main(), sky);
}

// Front faces are clockwise seen from outside (left-handed). The renderer culls by that, so one shape
// wound the other way would be drawn inside out.
TEST(Shapes, EveryTriangleIsClockwiseSeenFromOutside) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    } cases[] = {{"box", shapes::Box({1, 2, 3})},
                 {"quad", shapes::Quad({2, 1})},
                 {"sphere", shapes::Sphere(1.f, 12, 8)},
                 {"cylinder", shapes::Cylinder(0.5f, 2.f, 10)}};
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        int wrong = 0;
        for (size_t t = 0; t < m.m_triangles.size(); t += 3) {
            glm::vec3 a = m.m_positions[m.m_triangles[t]], b = m.m_positions[m.m_triangles[t + 1]],
                      d = m.m_positions[m.m_triangles[t + 2]];
            glm::vec3 n = glm::cross(b - a, d - a);
            if (glm::length(n) < 1e-7f) continue;  // degenerate pole triangles
            glm::vec3 outward = std::string(c.name) == "quad" ? glm::vec3(0, 0, -1) : (a + b + d) / 3.f;
            // Clockwise from outside in a left-handed frame is a positive cross product along the outward side.
            if (glm::dot(n, outward) <= 0.f) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}
