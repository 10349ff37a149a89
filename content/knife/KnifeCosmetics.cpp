/*
 * Turns a table of colour sets into cosmetics for the knife. Each look is written over the default
 * materials, a model built with them is switched off, and an icon is painted pixel by pixel in the
 * same colours. A registered template runs this and hands the list to a cosmetic manager. The
 * table's order matters, as its first entry becomes the default.
 */
#include "content/knife/KnifeCosmetics.h"

#include <algorithm>
#include <cmath>

#include "content/knife/KnifeContent.h"
#include "content/ui/RewardsTemplates.h"
#include "engine/core/SceneObject.h"
#include "engine/image/Texture.h"
#include "engine/render/Material.h"
#include "framework/gameplay/progression/CosmeticManager.h"

namespace content {

namespace {

glm::vec4 Rgb(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1.f}; }

// The writes go through shared pointers into the materials themselves, so the looks stay apart
// only while DefaultKnifeMaterials gives a new set per call.
KnifeMaterials MaterialsOf(const KnifeLook& look) {
    KnifeMaterials m = DefaultKnifeMaterials();
    m.blade->m_color = look.blade;
    m.blade->SetFloat(engine::Material::SMOOTHNESS, look.bladeSmoothness);
    m.handle->m_color = look.handle;
    m.fittings->m_color = look.fittings;
    return m;
}

// Clamps first, then adds a half so that the cast rounds to nearest: 196 / 255 comes back as 196.
// The input's alpha is ignored.
engine::Texture::Color32 Byte(glm::vec4 c) {
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

// A side view of the knife in the look's colours: handle on the left, bolster, blade to the tip.
engine::SpriteRef Icon(const KnifeLook& look) {
    constexpr int W = 160, H = 64;
    auto tex = std::make_shared<engine::Texture>(W, H, engine::Texture::Color32(0, 0, 0, 0));
    const auto blade = Byte(look.blade), handle = Byte(look.handle), fittings = Byte(look.fittings);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            const float u = (x + 0.5f) / W, v = (y + 0.5f) / H;  // v from the bottom
            if (u < 0.36f) {
                if (std::fabs(v - 0.5f) < 0.16f) tex->SetPixel(x, y, handle);
                if (std::fabs(v - 0.5f) < 0.05f && (std::fabs(u - 0.08f) < 0.02f || std::fabs(u - 0.26f) < 0.02f))
                    tex->SetPixel(x, y, fittings);
            } else if (u < 0.40f) {
                if (std::fabs(v - 0.5f) < 0.3f) tex->SetPixel(x, y, fittings);
            } else {
                const float t = (u - 0.40f) / 0.60f;  // 0 at the bolster, 1 at the tip
                // Both edges meet at the tip: the blade spans v from 0.14 to 0.78 at the bolster,
                // and at t = 1 both are 0.5. The squared term bends the top edge while the bottom
                // one rises in a straight line.
                const float top = 0.5f + 0.28f * (1.f - t * t), bottom = 0.5f - 0.36f * (1.f - t);
                if (v <= top && v >= bottom) tex->SetPixel(x, y, blade);
            }
        }
    return engine::Sprite::Create(tex);
}

}  // namespace

const std::vector<KnifeLook>& KnifeLooks() {
    // Filled by position: the price follows the smoothness and the unlock level comes last, so a
    // look won by levels needs an explicit 0 as its price.
    static const std::vector<KnifeLook> looks = {
        {"knife_steel", "Steel", Rgb(196, 204, 216), Rgb(104, 64, 44), Rgb(222, 178, 92), 0.9f},  // the knife as built
        {"knife_gold", "Gilded", Rgb(230, 186, 72), Rgb(40, 30, 34), Rgb(240, 232, 214), 0.95f, 400},
        {"knife_ember", "Ember", Rgb(96, 40, 36), Rgb(28, 26, 30), Rgb(255, 122, 61), 0.6f, 0, 5},
        {"knife_frost", "Frost", Rgb(186, 226, 248), Rgb(236, 240, 246), Rgb(120, 150, 190), 0.95f, 900},
        {"knife_jade", "Jade", Rgb(92, 176, 132), Rgb(60, 44, 30), Rgb(212, 170, 80), 0.8f, 0, 12},
    };
    return looks;
}

std::vector<OVGameplay::CosmeticData> BuildKnifeCosmetics(engine::Runtime& rt, engine::Transform* parent) {
    std::vector<OVGameplay::CosmeticData> cosmetics;
    for (const KnifeLook& look : KnifeLooks()) {
        engine::SceneObject* model = rt.CreateObject("KnifeLook " + look.id, parent);
        BuildKnifeModel(rt, &model->GetTransform(), MaterialsOf(look));
        model->SetActive(false);
        cosmetics.push_back({look.id, look.name, engine::Ref<engine::SceneObject>(model), Icon(look)});
    }
    return cosmetics;
}

void RegisterKnifeCosmetics(engine::Runtime& rt) {
    rt.RegisterTemplate(KNIFE_COSMETICS_TEMPLATE, [](engine::Runtime& runtime) {
        engine::SceneObject* root = runtime.CreateObject("Knife Cosmetics");
        engine::SceneObject* stand = runtime.CreateObject("Knife Stand", &root->GetTransform());
        auto* manager = root->AddComponent<OVGameplay::CosmeticManager>();
        manager->m_subKey = KNIFE_COSMETICS_SUB_KEY;
        manager->m_cosmetics = BuildKnifeCosmetics(runtime, &stand->GetTransform());
        // Must follow the filling of the list, which has to hold at least one look for front().
        manager->m_defaultCosmetic = manager->m_cosmetics.front();
        return root;
    });
}

}  // namespace content
