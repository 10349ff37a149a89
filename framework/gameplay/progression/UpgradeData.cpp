/*
 * Turns an upgrade's configuration into costs, values and display text per level. Load reads the
 * text of an asset and parses it, and FromJson fills an UpgradeData over its defaults, giving null
 * on failure. GetCost and GetValue then choose one curve in a fixed order: manual entries,
 * exponential, quadratic, and linear when none of these is set. Costs end as whole 64-bit numbers
 * that are never negative, while values stay floats and may be.
 */
#include "framework/gameplay/progression/UpgradeData.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/core/Saturating.h"
#include "framework/core/TextFormat.h"

namespace OVGameplay {

namespace {

using OVCore::Math::INT64_MAX_VALUE;

// Levels past the end use the last entry: with 10, 20, 50, level 1 gives 20 and level 7 gives 50.
// The list must not be empty and the level not negative, or the index would turn into a huge
// size_t; both callers see to that first.
float Entry(const std::vector<float>& entries, int level) {
    return entries[static_cast<size_t>(std::min(level, static_cast<int>(entries.size()) - 1))];
}

// L × L in float, truncated: the squared level the quadratic curves use.
float SquaredLevel(int level) {
    // Each factor is converted before multiplying, because an int product would overflow at levels
    // such as 50000.
    const float square = static_cast<float>(level) * static_cast<float>(level);
    return std::trunc(square);
}

// Whole coins from a float curve: past the range (or no number at all) is the most there is.
int64_t CostFromFloat(float cost) { return OVCore::Math::SaturatingTruncate(static_cast<double>(cost), INT64_MAX_VALUE); }

// Leaves the field at its default when the key is absent or null. In nlohmann::json, find on
// something other than an object also finds nothing, so a section of the wrong kind keeps its
// defaults. A value of the wrong type throws, which FromJson catches.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& field) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) it->get_to(field);
}

}  // namespace

int64_t UpgradeData::GetCost(int level) const {
    level = std::max(level, 0);
    const UpgradeCost& c = m_cost;
    int64_t cost;
    if (!c.manualEntry.empty()) {
        cost = CostFromFloat(Entry(c.manualEntry, level));
    } else if (c.exponential) {
        // An initial value of 100 and an increase of 1.5 give 100 at level 0, 150 at level 1 and
        // 225 at level 2.
        cost = CostFromFloat(std::pow(c.increaseValue, static_cast<float>(level)) * static_cast<float>(c.initialValue));
    } else if (c.quadratic) {
        // An initial value of 100 and an increase of 10 give 100 + 10 × 9 = 190 at level 3.
        cost = CostFromFloat(c.increaseValue * SquaredLevel(level) + static_cast<float>(c.initialValue));
    } else {
        // The linear curve rounds its step to whole coins first and then works in integers, so
        // large costs lose no float precision. In the default rounding mode halves go to the even
        // number: a step of 2.5 becomes 2, and level 4 adds 8, not 10.
        const int64_t step = OVCore::Math::SaturatingTruncate(std::nearbyint(static_cast<double>(c.increaseValue)));
        cost = OVCore::Math::SaturatingAdd(c.initialValue, OVCore::Math::SaturatingMul(step, level));
    }
    if (cost >= 0) return cost;
    if (!m_negativeCostReported) {
        m_negativeCostReported = true;
        engine::Log::Warning("upgrade '" + m_name + "': the cost curve gives " + std::to_string(cost) + " at level " +
                             std::to_string(level) + "; a level below zero cannot be bought");
    }
    return UNBUYABLE;
}

float UpgradeData::GetValue(int level, bool capped) const {
    level = std::max(level, 0);
    // Only an internal cap limits the value: with maxLevel 10, level 14 gives the value of level
    // 10. A negative maxLevel counts as 0, which keeps the level valid as an index for Entry.
    if (capped && m_levelCap.isCapped && m_levelCap.cappedInternal) level = std::min(level, std::max(m_levelCap.maxLevel, 0));
    const UpgradeValue& v = m_value;
    if (!v.manualEntry.empty()) return Entry(v.manualEntry, level);
    if (v.exponential) return v.initialValue * std::pow(v.increaseValue, static_cast<float>(level));
    if (v.quadratic) return v.initialValue + v.increaseValue * SquaredLevel(level);
    return v.initialValue + v.increaseValue * static_cast<float>(level);
}

bool UpgradeData::IsAtLevelCap(int level) const {
    // An internal cap never reports the level as capped, whatever the level; it acts through
    // GetValue instead.
    return m_levelCap.isCapped && level >= m_levelCap.maxLevel && !m_levelCap.cappedInternal;
}

std::string UpgradeData::GetCostFormatted(int level, const std::string& formatOption) const {
    return OVCore::TextFormat::Format(m_costFormat, OVCore::TextFormat::Number(GetCost(level), formatOption));
}

std::string UpgradeData::GetValueFormatted(int level) const {
    return OVCore::TextFormat::Format(m_benefitFormat, OVCore::TextFormat::Default(GetValue(level, false)));
}

std::shared_ptr<UpgradeData> UpgradeData::FromJson(const nlohmann::json& j) {
    // An object without a type member passes, since the default compared is TYPE itself.
    if (!j.is_object() || j.value("type", std::string(TYPE)) != TYPE) {
        engine::Log::Error("upgrade asset: not an object of type UpgradeData");
        return nullptr;
    }
    // One member of the wrong type rejects the whole asset, so a caller never gets a half-filled
    // one.
    try {
        auto data = std::make_shared<UpgradeData>();
        Read(j, "m_costFormat", data->m_costFormat);
        Read(j, "m_benefitFormat", data->m_benefitFormat);
        Read(j, "m_name", data->m_name);
        Read(j, "m_order", data->m_order);
        Read(j, "m_freeUpgradeAfterUpgrading", data->m_freeUpgradeAfterUpgrading);
        if (auto it = j.find("m_cost"); it != j.end()) {
            UpgradeCost& c = data->m_cost;
            Read(*it, "exponential", c.exponential);
            Read(*it, "quadratic", c.quadratic);
            Read(*it, "initialValue", c.initialValue);
            Read(*it, "increaseValue", c.increaseValue);
            Read(*it, "gamesPlayedThisBootBeforeAdsOffered", c.gamesPlayedThisBootBeforeAdsOffered);
            Read(*it, "attemptsWhilstAvailableBeforeUpgradeHint", c.attemptsWhilstAvailableBeforeUpgradeHint);
            Read(*it, "freeUpgradeAfterUpgradingChance", c.freeUpgradeAfterUpgradingChance);
            Read(*it, "forceUpgradeOnHint", c.forceUpgradeOnHint);
            Read(*it, "manualEntry", c.manualEntry);
        }
        if (auto it = j.find("m_value"); it != j.end()) {
            UpgradeValue& v = data->m_value;
            Read(*it, "exponential", v.exponential);
            Read(*it, "quadratic", v.quadratic);
            Read(*it, "initialValue", v.initialValue);
            Read(*it, "increaseValue", v.increaseValue);
            Read(*it, "manualEntry", v.manualEntry);
        }
        if (auto it = j.find("m_levelCap"); it != j.end()) {
            Read(*it, "isCapped", data->m_levelCap.isCapped);
            Read(*it, "cappedInternal", data->m_levelCap.cappedInternal);
            Read(*it, "maxLevel", data->m_levelCap.maxLevel);
        }
        // The optional is set only for a real object. An empty one yields decay data that is
        // present but disabled, so CanDecay is false either way.
        if (auto it = j.find("m_decayData"); it != j.end() && it->is_object()) {
            UpgradeDecayData d;
            Read(*it, "minValue", d.minValue);
            Read(*it, "maxValue", d.maxValue);
            Read(*it, "enabled", d.enabled);
            Read(*it, "decay", d.decay);
            data->m_decayData = d;
        }
        return data;
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error(std::string("upgrade asset: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<UpgradeData> UpgradeData::Load(const engine::Runtime& runtime, const std::string& path) {
    std::string text;
    if (!runtime.LoadResource(path, text)) {
        engine::Log::Error("upgrade asset '" + path + "' not found");
        return nullptr;
    }
    std::string error;
    const std::optional<nlohmann::json> j = engine::ParseJsonText(text, error);
    if (!j) {
        engine::Log::Error("upgrade asset '" + path + "' is not valid JSON: " + error);
        return nullptr;
    }
    auto data = FromJson(*j);
    // FromJson logs the reason without knowing the path, so this second line says which asset
    // failed.
    if (!data) engine::Log::Error("upgrade asset '" + path + "' could not be read");
    return data;
}

}  // namespace OVGameplay
