// The themed worlds around a level: each its own sky and ground, its props gathered into a few draws.
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "content/levels/LevelScenes.h"
#include "content/look/Worlds.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"

namespace {

TEST(Worlds, EachThemeHasItsOwnSkyAndGroundAndDrawsItsPropsInAFewBatches) {
    std::set<std::tuple<float, float, float>> skies;
    std::set<const engine::Texture*> grounds;
    for (const std::string& theme : content::LevelThemes()) {
        SCOPED_TRACE(theme);
        engine::Runtime rt;
        rt.BeginBatch();
        content::BuildWorld(rt);
        engine::SceneObject* root = rt.CreateObject("Level");
        content::DressWorld(rt, &root->GetTransform(), theme, 30.f);
        rt.EndBatch();
        EXPECT_EQ(content::CurrentWorldTheme(), theme);
        const glm::vec4 top = engine::SkyGradient::Main()->m_topColor;
        skies.insert({top.r, top.g, top.b});

        engine::SceneObject* ground = rt.Find("Ground");
        ASSERT_NE(ground, nullptr);
        grounds.insert(ground->GetComponent<engine::MeshRenderer>()->GetMaterial()->m_texture.get());
        // A ground that reaches past the start piece and well past the finish, so the run never looks over its edge.
        const engine::Bounds& b = ground->GetComponent<engine::MeshFilter>()->SharedMesh()->GetBounds();
        EXPECT_LE(ground->GetTransform().Position().z - b.extents.z, -15.f);
        EXPECT_GE(ground->GetTransform().Position().z + b.extents.z, 30.f + 60.f);

        size_t renderers = 0, vertices = 0;
        std::set<std::tuple<float, float, float>> colours;
        for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>()) {
            ++renderers;
            const auto& mesh = r->GetComponent<engine::MeshFilter>()->SharedMesh();
            vertices += mesh->VertexCount();
            EXPECT_NO_THROW(mesh->Validate());
            for (const glm::vec4& c : mesh->m_colors) colours.insert({c.r, c.g, c.b});
            // A batch keeps to its stretch of track (and its props' own length), so the renderer can
            // leave out what lies behind the camera.
            if (r->Owner().Name() == "Props") {
                EXPECT_LE(mesh->GetBounds().extents.z, 8.f);
            }
        }
        EXPECT_GT(vertices, 2000u) << "props along the track";
        EXPECT_LE(renderers, 64u) << "the props are drawn in batches, not one object a part";
        EXPECT_GE(colours.size(), 5u) << "the batched parts keep their own colours";
    }
    EXPECT_EQ(skies.size(), content::LevelThemes().size());
    EXPECT_EQ(grounds.size(), content::LevelThemes().size());
}

}  // namespace
