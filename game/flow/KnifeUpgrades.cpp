#include "game/flow/KnifeUpgrades.h"

#include <algorithm>
#include <cmath>

#include "framework/gameplay/progression/UpgradeManager.h"

namespace KnifeUpgrades {
namespace {

// An authored curve can hold anything; a multiplier stays positive and finite.
float Multiplier(const char* name) {
    const OVGameplay::UpgradeManager* upgrades = OVGameplay::UpgradeManager::InstanceIfExists();
    if (!upgrades || !upgrades->IsRegistered(name)) return 1.f;
    const float value = upgrades->GetValue(name);
    return std::isfinite(value) ? std::clamp(value, 0.1f, 10.f) : 1.f;
}

}  // namespace

float TorchPower() { return Multiplier(TORCH_POWER); }
float SteadyFlame() { return Multiplier(STEADY_FLAME); }

}  // namespace KnifeUpgrades
