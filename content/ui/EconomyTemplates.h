#pragma once
// The economy's widgets as a screen shows them: builders for the upgrade button and the counters,
// which need their upgrade or resource before their hooks run. Each builder wires everything before
// any hook runs. The offline-earnings popup is the framework's (OVUserInterface::RegisterUiTemplates).
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"
#include "framework/gameplay/progression/CoinWidget.h"
#include "framework/gameplay/progression/ResourcesWidget.h"
#include "framework/gameplay/progression/SoundToggleWidget.h"
#include "framework/gameplay/progression/TimerWidget.h"
#include "framework/ui/UpgradeButton.h"
#include "framework/gameplay/progression/UpgradeData.h"

namespace content {

inline constexpr const char* UPGRADE_ASSET_FOLDER = "Config/Upgrades/";

// The upgrade asset "Config/Upgrades/" + name + ".json"; null (and an error in the log) when missing.
std::shared_ptr<OVGameplay::UpgradeData> LoadUpgradeAsset(engine::Runtime& runtime, const std::string& name);

// A wide button for the upgrade `type`: name, level, value and cost, the looks of
// content/anim/upgrade_button.json, a hint arrow and a burst of sparks on each purchase.
OVGameplay::UpgradeButton* MakeUpgradeButton(engine::Runtime& rt, engine::SceneObject* parent, const std::string& type,
                                             glm::vec2 position);
// A compact tile for a row of upgrades: the name on top, value and level under it, the cost in a
// well at the bottom; the same looks, hint arrow (above it) and sparks as the wide button.
inline constexpr glm::vec2 UPGRADE_TILE_SIZE{240.f, 270.f};
OVGameplay::UpgradeButton* MakeUpgradeTile(engine::Runtime& rt, engine::SceneObject* parent, const std::string& type,
                                           glm::vec2 position);
// A pill with a coin and the bank's amount.
OVGameplay::CoinWidget* MakeCoinWidget(engine::Runtime& rt, engine::SceneObject* parent, glm::vec2 position);
// A pill with a gem and the resource's amount, grouped in thousands.
OVGameplay::ResourcesWidget* MakeResourcesWidget(engine::Runtime& rt, engine::SceneObject* parent, const std::string& resource,
                                                 const std::string& prefix, glm::vec2 position);
// A label the timer writes itself into.
OVGameplay::TimerWidget* MakeTimerWidget(engine::Runtime& rt, engine::SceneObject* parent, glm::vec2 position,
                                         OVGameplay::TimerWidget::Format format);
// A round button showing a speaker that is struck through while sound is off.
OVGameplay::SoundToggleWidget* MakeSoundToggleWidget(engine::Runtime& rt, engine::SceneObject* parent, glm::vec2 position);

}  // namespace content
