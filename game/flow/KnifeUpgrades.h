#pragma once
// The knife game's upgrades by name, and what each one multiplies where the knife play uses it.
// The multipliers are the upgrades' values from the upgrade service; without it, or before an
// upgrade is registered (the plain level loop, a test's bare knife), each one is 1.
#include "framework/gameplay/progression/ProjectUpgrades.h"

namespace KnifeUpgrades {

// A stronger flame heats a wider patch of the blade at once: more of it in one pass.
inline constexpr const char* TORCH_POWER = "torch_power";
// A steadier flame cools sooner once it moves on, and a resting one takes longer to turn burning hot,
// so the spot it rests on burns less.
inline constexpr const char* STEADY_FLAME = "steady_flame";
inline constexpr const char* OFFLINE_EARNINGS = ProjectUpgrades::OFFLINE_EARNINGS;

// The bought ones, in the order the start screen shows them.
inline constexpr const char* PLAYABLE[] = {TORCH_POWER, STEADY_FLAME, OFFLINE_EARNINGS};

// Multiplier on the flame's paint radius.
float TorchPower();
// Multiplier on the speed the flame cools at while it moves; a resting flame heats that much slower.
float SteadyFlame();

}  // namespace KnifeUpgrades
