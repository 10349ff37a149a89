/*
 * Builds the surroundings in code: a directional light, a gradient sky, one ground box and
 * fourteen trees in two rows. The sky object also carries a SunsetSky component, which is given
 * the sky and the light once their starting colours are set.
 */
#include "content/World.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/core/Time.h"
#include "game/flow/GameplayEvents.h"
#include "game/flow/SunsetSky.h"
#include "engine/ui/Ui.h"

namespace content {
namespace {

// The mesh and material are taken by value and moved into the components, so a caller can keep its
// own handle to either. Position and angles are local to the parent.
engine::SceneObject* Solid(engine::Runtime& rt, const char* name, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material, glm::vec3 position, glm::vec3 euler = {0, 0, 0},
                           engine::Transform* parent = nullptr) {
    engine::SceneObject* o = rt.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>(std::move(material));
    return o;
}

// The divisor is a float on purpose: dividing by the integer 255 would turn every channel below
// 255 into 0.
glm::vec4 Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1.f}; }

}  // namespace

void BuildWorld(engine::Runtime& rt) {
    using namespace engine;
    SceneObject* sun = rt.CreateObject("Directional Light");
    sun->GetTransform().SetLocalEulerAngles({50.f, -30.f, 0.f});
    auto* light = sun->AddComponent<Light>();
    light->m_color = {1.f, 0.93f, 0.82f};
    light->m_intensity = 0.85f;

    SceneObject* skyObject = rt.CreateObject("Sky");
    auto* sky = skyObject->AddComponent<SkyGradient>();
    sky->m_topColor = Rgb(92, 148, 222);
    sky->m_horizonColor = Rgb(255, 206, 160);
    sky->m_bottomColor = Rgb(120, 110, 120);
    sky->m_exponent = 0.8f;
    // SunsetSky gets the very components configured above, so both have to exist before this
    // point.
    auto* sunset = skyObject->AddComponent<SunsetSky>();
    sunset->m_sky = sky;
    sunset->m_sun = light;

    auto ground = Material::Create(Rgb(122, 196, 112));
    ground->SetFloat(Material::SMOOTHNESS, 0.05f);
    // Its top a little below the tracks' (at 0), so the two never fight over the same depth.
    Solid(rt, "Ground", shapes::Box({40.f, 0.2f, 120.f}), ground, {0.f, -0.12f, 40.f});
    for (int i = 0; i < 14; ++i) {
        // The sign alternates, so neighbours in the loop face each other across the track. For i =
        // 3 it is 1: x is 5 + 3 = 8, z is 2 + 12 = 14 and the sphere's size is 1.
        float side = i % 2 ? 1.f : -1.f;
        // Red repeats every 3 trees and green every 4, so a tint comes back only after 12; that is
        // why each tree has its own material.
        auto tree = Material::Create(Rgb(70 + 8 * (i % 3), 150 + 10 * (i % 4), 84));
        Solid(rt, "Tree", shapes::Sphere(1.f + 0.3f * static_cast<float>(i % 3), 18, 12), tree,
              {side * (5.f + static_cast<float>(i % 4)), 0.9f, 2.f + 4.f * static_cast<float>(i)});
    }

}

}  // namespace content
