#pragma once
// The configuration asset of one upgrade: cost and value curves, a level cap and an optional decay.
//
// Curves are computed in 32-bit floats as authored. A cost is whole coins in 64 bits: a curve that
// runs past the 64-bit range (or gives no number) costs the most there is, so it can never be paid
// and never wraps to a negative price. So does a level whose cost comes out below zero (a negative
// step, factor or entry): a price below zero would pay the player, and 0 would give the level
// away; such an asset is reported once, with a warning.
//
// JSON form (content/Config/Upgrades/*.json), every member optional:
//   {"type": "UpgradeData", "m_name": "Speed", "m_costFormat": "${0}", "m_benefitFormat": "{0}s",
//    "m_order": 0, "m_freeUpgradeAfterUpgrading": false,
//    "m_cost": {"exponential": true, "quadratic": false, "initialValue": 100, "increaseValue": 1.5,
//               "gamesPlayedThisBootBeforeAdsOffered": 0, "attemptsWhilstAvailableBeforeUpgradeHint": 3,
//               "freeUpgradeAfterUpgradingChance": 0, "forceUpgradeOnHint": false, "manualEntry": []},
//    "m_value": {"exponential": false, "quadratic": false, "initialValue": 1, "increaseValue": 0.5,
//                "manualEntry": []},
//    "m_levelCap": {"isCapped": true, "cappedInternal": false, "maxLevel": 10},
//    "m_decayData": {"enabled": false, "minValue": 0, "maxValue": 10, "decay": 0.5}}
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Runtime;
}

namespace OVGameplay {

struct UpgradeCost {
    bool exponential = false;
    bool quadratic = false;
    int64_t initialValue = 0;
    float increaseValue = 0.f;
    int32_t gamesPlayedThisBootBeforeAdsOffered = 0;
    int32_t attemptsWhilstAvailableBeforeUpgradeHint = -1;  // -1: rule off
    int32_t freeUpgradeAfterUpgradingChance = 0;            // percent
    bool forceUpgradeOnHint = false;
    std::vector<float> manualEntry;  // when not empty: the cost per level, the last one repeated
};

struct UpgradeValue {
    bool exponential = false;
    bool quadratic = false;
    float initialValue = 0.f;
    float increaseValue = 0.f;
    std::vector<float> manualEntry;
};

struct UpgradeLevelCap {
    bool isCapped = false;
    bool cappedInternal = false;  // the cap only stops the value growing, never the buying
    int32_t maxLevel = 0;
};

struct UpgradeDecayData {
    float minValue = 0.f;
    float maxValue = 0.f;
    bool enabled = false;
    float decay = 0.f;  // added to the accumulated decay per step
};

class UpgradeData {
public:
    static constexpr const char* TYPE = "UpgradeData";

    // Levels below 0 count as level 0.
    int64_t GetCost(int level) const;
    static constexpr int64_t UNBUYABLE = INT64_MAX;  // the cost of a level nobody can pay for
    float GetValue(int level, bool capped) const;
    bool IsAtLevelCap(int level) const;
    // The cost in the numeric format (e.g. "#,##0") put into the cost format at {0}.
    std::string GetCostFormatted(int level, const std::string& formatOption) const;
    // GetValue(level, false) in its default text put into the benefit format at {0}.
    std::string GetValueFormatted(int level) const;

    void SetUpgradeCostObject(UpgradeCost cost) { m_cost = std::move(cost); }
    void SetUpgradeValueObject(UpgradeValue value) { m_value = std::move(value); }
    void SetUpgradeLevelCapObject(UpgradeLevelCap cap) { m_levelCap = cap; }
    void SetDecaySettings(std::optional<UpgradeDecayData> decay) { m_decayData = decay; }
    void SetCostFormatString(std::string format) { m_costFormat = std::move(format); }
    void SetBenefitFormatString(std::string format) { m_benefitFormat = std::move(format); }
    void SetName(std::string upgradeName) { m_name = std::move(upgradeName); }
    void SetFreeUpgradeAfterUpgrading(bool freeUpgradeAfterUpgrading) { m_freeUpgradeAfterUpgrading = freeUpgradeAfterUpgrading; }
    void SetOrder(int order) { m_order = order; }

    const std::string& GetName() const { return m_name; }
    int GetOrder() const { return m_order; }
    bool GetFreeUpgradeAfterUpgrading() const { return m_freeUpgradeAfterUpgrading; }
    bool CanDecay() const { return m_decayData && m_decayData->enabled; }
    float GetDecayMin() const { return m_decayData ? m_decayData->minValue : 0.f; }
    float GetDecayMax() const { return m_decayData ? m_decayData->maxValue : 0.f; }
    float GetDecayValue() const { return m_decayData ? m_decayData->decay : 0.f; }
    int GetGamesPlayedThisBootForVideoReward() const { return m_cost.gamesPlayedThisBootBeforeAdsOffered; }
    int GetAttemptsWhilstAvailableBeforeUpgradeHint() const { return m_cost.attemptsWhilstAvailableBeforeUpgradeHint; }
    int GetFreeUpgradeAfterUpgradingChance() const { return m_cost.freeUpgradeAfterUpgradingChance; }
    bool GetForceUpgradeOnHint() const { return m_cost.forceUpgradeOnHint; }
    const UpgradeLevelCap& GetLevelCap() const { return m_levelCap; }

    // Null (and an error in the log) for text that is not an upgrade asset.
    static std::shared_ptr<UpgradeData> FromJson(const nlohmann::json& j);
    static std::shared_ptr<UpgradeData> Load(const engine::Runtime& runtime, const std::string& path);

private:
    std::string m_costFormat = "${0}";
    std::string m_benefitFormat = "{0}s";
    std::string m_name = "override me";
    UpgradeCost m_cost;
    UpgradeValue m_value;
    UpgradeLevelCap m_levelCap;
    std::optional<UpgradeDecayData> m_decayData;
    bool m_freeUpgradeAfterUpgrading = false;
    int m_order = -1;
    mutable bool m_negativeCostReported = false;
};

}  // namespace OVGameplay
