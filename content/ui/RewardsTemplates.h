#pragma once
// The meta-progression's popups and widgets as a screen shows them: the cosmetic-unlock and the
// progress-reward popups (templates by resource path), and builders for the XP bar, the score
// widget and a prize-box key, each wired before any hook runs.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Runtime.h"
#include "framework/gameplay/progression/ExpData.h"
#include "framework/gameplay/progression/ExperienceWidget.h"
#include "framework/gameplay/progression/ScoreWidget.h"
#include "framework/ui/PrizeBoxKeyCell.h"

namespace content {

inline constexpr const char* EXP_DATA_ASSET = "Config/ExpData.json";
// The knife's looks as a cosmetic manager (registered by the knife content).
inline constexpr const char* KNIFE_COSMETICS_TEMPLATE = "Prefabs/Cosmetics/KnifeLooks";

// Registers "Prefabs/Popups/PopUpCosmeticUnlock" and "Prefabs/Popups/PopUpProgressReward".
void RegisterRewardsTemplates(engine::Runtime& runtime);

// The level table of EXP_DATA_ASSET; null (and an error in the log) when missing.
std::shared_ptr<OVGameplay::ExpData> LoadExpData(const engine::Runtime& runtime);

// A bar with "<prefix> N" on its left and "<prefix> N+1" on its right, on a dark pill that keeps
// the labels readable over a light sky.
OVGameplay::ExperienceWidget* MakeExperienceWidget(engine::Runtime& rt, engine::SceneObject* parent, glm::vec2 position,
                                                   const std::string& prefix = "Level");
// A card with the score, the best and the run's best; on a game-over card a "NEW BEST" and a
// "RUN BEST" tag and a line hidden on a new best. SCORE_CARD_HEIGHT units tall.
inline constexpr float SCORE_CARD_HEIGHT = 370.f;
OVGameplay::ScoreWidget* MakeScoreWidget(engine::Runtime& rt, engine::SceneObject* parent, OVGameplay::ScoreWidget::TYPE where,
                                         glm::vec2 position);
// A round golden key slot with the animations of content/anim/prize_key.json.
OVGameplay::PrizeBoxKeyCell* MakePrizeBoxKeyCell(engine::Runtime& rt, engine::SceneObject* parent, glm::vec2 position);

}  // namespace content
