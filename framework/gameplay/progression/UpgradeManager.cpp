/*
 * Keeps each upgrade's level, asset and hint flag in parallel vectors reached through a
 * name-to-slot map, and turns time away into an offline payment. Register fills the slots;
 * Configure then makes the first offline check. After that, pause and quit write a time stamp, and
 * resume or the next start's Configure measures against it. The relay handlers do nothing until
 * Configure has run, so the stamp from the last session survives for that first check. Level and
 * decay changes go to Orvane under the upgrade's name, so they outlive the scene.
 */
#include "framework/gameplay/progression/UpgradeManager.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <stdexcept>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/Orvane.h"
#include "framework/core/Saturating.h"

namespace OVGameplay {

void UpgradeManager::Init() {
    // The event is given this object, so OnDestroy has to remove the same object and method pairs,
    // or a later pause or quit would call into a destroyed manager.
    OVCore::CoreEvents::highPriorityOnApplicationPause.Add(this, &UpgradeManager::CoreEvents_OnApplicationPause);
    OVCore::CoreEvents::highPriorityOnApplicationQuit.Add(this, &UpgradeManager::CoreEvents_OnApplicationQuit);
}

void UpgradeManager::OnDestroy() {
    OVCore::CoreEvents::highPriorityOnApplicationPause.Remove(this, &UpgradeManager::CoreEvents_OnApplicationPause);
    OVCore::CoreEvents::highPriorityOnApplicationQuit.Remove(this, &UpgradeManager::CoreEvents_OnApplicationQuit);
}

size_t UpgradeManager::Index(std::string_view name) const {
    // The map's transparent comparator lets find take the string_view directly, without building a
    // std::string for each lookup.
    auto it = m_upgradeIndex.find(name);
    if (it == m_upgradeIndex.end())
        throw std::out_of_range("UpgradeManager: upgrade '" + std::string(name) + "' was never registered");
    return static_cast<size_t>(it->second);
}

void UpgradeManager::Register(const std::string& name, std::shared_ptr<const UpgradeData> upgradeData, int defaultLevel) {
    if (!upgradeData) throw std::invalid_argument("UpgradeManager: upgrade '" + name + "' registered without an asset");
    const int level = Orvane::GetInt(KEY_LEVEL, defaultLevel, name);
    if (auto it = m_upgradeIndex.find(name); it != m_upgradeIndex.end()) {
        // The same registration run again (a scene reload): the new asset, the same saved level.
        m_upgradeData[static_cast<size_t>(it->second)] = std::move(upgradeData);
        // m_hintsActive is left alone on this path, so a hint that was active before the reload
        // stays active.
        m_upgradeLevel[static_cast<size_t>(it->second)] = level;
        return;
    }
    // The new slot number is the current count, so the three vectors below must each grow by
    // exactly one here. With two upgrades registered, the third gets slot 2 and the count becomes
    // 3.
    m_upgradeIndex.emplace(name, m_nUpgrades);
    m_upgradeLevel.push_back(level);
    m_upgradeData.push_back(std::move(upgradeData));
    m_hintsActive.push_back(false);
    m_nUpgrades += 1;
}

void UpgradeManager::RegisterOfflineEarnings(const std::string& name, std::shared_ptr<const UpgradeData> upgradeData,
                                             int defaultLevel) {
    m_offlineEarningsKey = name;
    m_minTimeAway = static_cast<float>(MIN_TIME_AWAY);
    m_maxTimeAway = static_cast<float>(MAX_TIME_AWAY);
    m_hasOfflineEarnings = true;
    Register(name, std::move(upgradeData), defaultLevel);
}

void UpgradeManager::Configure(bool useLocalisedStrings) {
    m_useLocalisedStrings = useLocalisedStrings;
    m_initialised = true;
    // Runs before Configured is raised, so earnings are announced ahead of that event. It reads
    // the upgrade's value, so the upgrade must be registered by now.
    if (m_hasOfflineEarnings) CheckOfflineEarnings();
    Configured.Invoke();
}

int64_t UpgradeManager::GetCost(std::string_view name, int level) const {
    return GetData(name).GetCost(LevelFor(name, level));
}

std::string UpgradeManager::GetCostFormatted(std::string_view name, int level, const std::string& format) const {
    return GetData(name).GetCostFormatted(LevelFor(name, level), format);
}

float UpgradeManager::GetDecay(std::string_view name) const { return Orvane::GetFloat(KEY_DECAY, 0.f, name); }

float UpgradeManager::GetValue(std::string_view name, int level) const {
    const UpgradeData& data = GetData(name);
    const float value = data.GetValue(LevelFor(name, level), true);
    // Without decay on the asset, a saved decay amount is ignored. With it, a value of 10, a decay
    // of 3 and limits 8 to 20 give max(8, min(7, 20)) = 8.
    if (!data.CanDecay()) return value;
    // A minimum above the maximum wins, rather than leaving the order of the two undefined.
    return std::max(data.GetDecayMin(), std::min(value - GetDecay(name), data.GetDecayMax()));
}

std::string UpgradeManager::GetValueFormatted(std::string_view name, int level) const {
    return GetData(name).GetValueFormatted(LevelFor(name, level));
}

void UpgradeManager::Upgrade(const std::string& name, bool) {
    const size_t i = Index(name);
    // At INT_MAX the level stays put instead of overflowing; it is still saved and announced.
    if (m_upgradeLevel[i] < INT_MAX) m_upgradeLevel[i] += 1;
    Orvane::SetInt(KEY_LEVEL, m_upgradeLevel[i], name);
    UpgradeUpgraded.Invoke(name);
    // Set after the event, so a handler of UpgradeUpgraded still reads the previous name from
    // GetLastUpgradeType.
    m_lastUpgrade = name;
}

void UpgradeManager::TryDecay(std::string_view name) {
    const UpgradeData& data = GetData(name);
    // A step of zero or less would never end the decay or would undo it.
    if (!data.CanDecay() || !(data.GetDecayValue() > 0.f)) return;
    const float value = data.GetValue(GetLevel(name), true);
    const float decay = GetDecay(name);
    // The stored decay may pass the minimum by part of a step, and GetValue's clamp hides the
    // excess. With value 10, minimum 4 and step 5, the decay goes 0, 5, 10 and then stops, while
    // GetValue gives 4.
    if (value - decay > data.GetDecayMin()) {
        Orvane::SetFloat(KEY_DECAY, decay + data.GetDecayValue(), name);
        Orvane::Save();
    }
}

bool UpgradeManager::AreAllHintsActive() const {
    // With nothing registered this is true, as all_of is for an empty range.
    return std::all_of(m_hintsActive.begin(), m_hintsActive.end(), [](bool active) { return active; });
}

void UpgradeManager::ResetOfflineTime() { Orvane::SetLong(KEY_TIME_STAMP, engine::Clock::UtcNowSeconds()); }

void UpgradeManager::CheckOfflineEarnings() {
    if (!m_hasOfflineEarnings) return;
    const int64_t now = engine::Clock::UtcNowSeconds();
    // With no stamp saved, the fallback is now, so the time away is 0 and a first start pays
    // nothing.
    const int64_t stamp = Orvane::GetLong(KEY_TIME_STAMP, now);
    if (stamp > now) {
        engine::Log::Info("offline earnings: the clock is behind the last stamp; nothing is paid", &Owner());
        return;
    }
    const int64_t away = OVCore::Math::SaturatingSub(now, stamp);
    // Exactly 60 seconds away pays nothing; 61 does.
    if (static_cast<double>(away) <= m_minTimeAway) return;
    // Time beyond the cap is dropped: 10000 seconds away is paid as 7200.
    const int64_t paid = static_cast<double>(away) > m_maxTimeAway ? static_cast<int64_t>(m_maxTimeAway) : away;
    const float perMinute = GetValue(m_offlineEarningsKey);
    // The amount is only tested here; the event carries the seconds and the rate instead.
    if (OfflineEarningsAmount(paid, perMinute) <= 0) return;
    if (!OfflineEarningsEarned.HasHandlers()) {
        engine::Log::Warning("offline earnings: nothing shows them (no start-up installed the offline-earnings popup)", &Owner());
        return;
    }
    OfflineEarningsEarned.Invoke(paid, perMinute);
}

int64_t UpgradeManager::OfflineEarningsAmount(int64_t time, float earningsPerMinute) {
    if (!std::isfinite(earningsPerMinute)) return 0;
    // The rate is rounded before it is multiplied, and part minutes are dropped. At 2.5 a minute,
    // 150 seconds give 2 * 2 = 4.
    const int64_t perMinute = OVCore::Math::SaturatingTruncate(std::nearbyint(static_cast<double>(earningsPerMinute)));
    return OVCore::Math::SaturatingMul(perMinute, time / 60);
}

void UpgradeManager::CoreEvents_OnApplicationPause(bool paused) {
    if (!m_hasOfflineEarnings || !m_initialised) return;
    if (paused)
        ResetOfflineTime();
    else
        CheckOfflineEarnings();
}

void UpgradeManager::CoreEvents_OnApplicationQuit() {
    // Closing the window quits without a pause: without this stamp the time played since the last
    // payment would be paid as time away at the next start.
    if (m_hasOfflineEarnings && m_initialised) ResetOfflineTime();
}

}  // namespace OVGameplay
