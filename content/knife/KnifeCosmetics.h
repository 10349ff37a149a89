#pragma once
// The knife's cosmetic looks: the knife's own model and materials with another blade, handle and
// fittings finish. Each look is a cosmetic with a model to show and an icon drawn in its colours.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Runtime.h"
#include "framework/gameplay/progression/CosmeticData.h"

namespace content {

inline constexpr const char* KNIFE_COSMETICS_SUB_KEY = "knife_looks";

struct KnifeLook {
    std::string id;
    std::string name;
    glm::vec4 blade;
    glm::vec4 handle;
    glm::vec4 fittings;
    float bladeSmoothness;
    // In the knife game's shop: its price in coins, or the number of completed levels that gives it
    // (neither: always owned).
    int64_t price = 0;
    int unlockLevel = 0;
};

// The default look first: the knife as the game plays it.
const std::vector<KnifeLook>& KnifeLooks();

// One cosmetic per look; each model is built under `parent`, inactive until it is shown.
std::vector<OVGameplay::CosmeticData> BuildKnifeCosmetics(engine::Runtime& rt, engine::Transform* parent);

// Registers KNIFE_COSMETICS_TEMPLATE (content/ui/RewardsTemplates.h): a cosmetic manager over the
// looks, the steel look the default, with the models on a child "Knife Stand".
void RegisterKnifeCosmetics(engine::Runtime& rt);

}  // namespace content
