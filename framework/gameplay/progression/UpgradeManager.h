#pragma once
// Registered upgrades: their levels (saved), costs, values with cap and decay, hint states, and the
// offline earnings paid for time away.
//
// Use: register every upgrade (at most one for offline earnings), then Configure once. A scene
// reload that registers the same name again replaces its asset and keeps its level. A name that was
// never registered is a programming error (std::out_of_range). A level below 0 means the current
// level.
//
// Offline earnings: the time away is measured from the stamp written when the game is paused or
// quit (through the start-up's high-priority relays, before the save store is written) or when
// earnings are paid. More than MIN_TIME_AWAY seconds away raises OfflineEarningsEarned for at most
// MAX_TIME_AWAY seconds' worth; the offline-earnings popup (framework/ui), which the start-up
// installs, shows and pays it. A clock
// that went backwards (a stamp in the future) or an amount of 0 or less raises nothing. Times are
// 64-bit seconds from the engine's clock.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"
#include "framework/gameplay/progression/UpgradeData.h"

namespace OVGameplay {

class UpgradeManager : public engine::SceneSingleton<UpgradeManager> {
public:
    using StringDelegate = engine::Event<const std::string&>;
    using BasicDelegate = engine::Event<>;
    using OfflineEarningsDelegate = engine::Event<int64_t, float>;  // seconds paid for, coins a minute

    static constexpr int MIN_TIME_AWAY = 60;
    static constexpr int MAX_TIME_AWAY = 7200;
    static constexpr int MAX_CHANCE_FREE_UPGRADE = 100;
    static constexpr const char* KEY_LEVEL = "upgrade_manager_upgrade";
    static constexpr const char* KEY_DECAY = "upgrade_decay";
    static constexpr const char* KEY_TIME_STAMP = "while_away_time_stamp";

    static inline StringDelegate UpgradeUpgraded;  // the upgrade's name, after each upgrade
    static inline BasicDelegate Configured;
    static inline OfflineEarningsDelegate OfflineEarningsEarned;

    // Coins for `time` seconds away at earningsPerMinute (rounded, ties to even) per whole minute;
    // held at the 64-bit limits, 0 for a rate that is not a number.
    static int64_t OfflineEarningsAmount(int64_t time, float earningsPerMinute);

    void Register(const std::string& name, std::shared_ptr<const UpgradeData> upgradeData, int defaultLevel);
    void RegisterOfflineEarnings(const std::string& name, std::shared_ptr<const UpgradeData> upgradeData, int defaultLevel);
    void Configure(bool useLocalisedStrings);

    bool IsRegistered(std::string_view name) const { return m_upgradeIndex.find(name) != m_upgradeIndex.end(); }
    const UpgradeData& GetData(std::string_view name) const { return *m_upgradeData[Index(name)]; }
    int GetLevel(std::string_view name) const { return m_upgradeLevel[Index(name)]; }
    int64_t GetCost(std::string_view name, int level = -1) const;
    std::string GetCostFormatted(std::string_view name, int level, const std::string& format) const;
    // With the internal cap and the decay applied: the value the game uses.
    float GetValue(std::string_view name, int level = -1) const;
    // The asset's value text at the level: the curve's value, without the cap or the decay.
    std::string GetValueFormatted(std::string_view name, int level = -1) const;
    const std::string& GetName(std::string_view name) const { return GetData(name).GetName(); }
    int GetOrder(std::string_view name) const { return GetData(name).GetOrder(); }
    bool IsAtLevelCap(std::string_view name) const { return GetData(name).IsAtLevelCap(GetLevel(name)); }
    void Upgrade(const std::string& name, bool videoReward = false);
    // One more decay step while the decayed value stays above the decay's minimum.
    void TryDecay(std::string_view name);
    float GetDecay(std::string_view name) const;

    void SetUpgradeHintActive(std::string_view name, bool active) { m_hintsActive[Index(name)] = active; }
    bool IsUpgradeHintActive(std::string_view name) const { return m_hintsActive[Index(name)]; }
    bool AreAllHintsActive() const;

    int GetAttemptsWhilstAvailableBeforeUpgradeHint(std::string_view name) const {
        return GetData(name).GetAttemptsWhilstAvailableBeforeUpgradeHint();
    }
    int GetFreeUpgradeAfterUpgradingChance(std::string_view name) const { return GetData(name).GetFreeUpgradeAfterUpgradingChance(); }
    int GetGamesPlayedThisBootForVideoReward(std::string_view name) const {
        return GetData(name).GetGamesPlayedThisBootForVideoReward();
    }
    bool GetForceUpdateOnHint(std::string_view name) const { return GetData(name).GetForceUpgradeOnHint(); }
    bool GetFreeUpgradeAfterUpgrading(std::string_view name) const { return GetData(name).GetFreeUpgradeAfterUpgrading(); }

    bool Localised() const { return m_useLocalisedStrings; }
    bool IsConfigured() const { return m_initialised; }
    bool HasOfflineEarnings() const { return m_hasOfflineEarnings; }
    const std::string& OfflineEarningsKey() const { return m_offlineEarningsKey; }
    const std::string& GetLastUpgradeType() const { return m_lastUpgrade; }
    void LastUpgradePurchasedForVideo(const std::string& type) {
        if (m_lastUpgrade == type) m_lastUpgrade.clear();
    }
    void ResetOfflineTime();
    // Raises OfflineEarningsEarned when the time away earned something (see above).
    void CheckOfflineEarnings();

    // Relay handlers: going away stamps the time, coming back checks it.
    void CoreEvents_OnApplicationPause(bool paused);
    void CoreEvents_OnApplicationQuit();

protected:
    void Init() override;
    void OnDestroy() override;

private:
    size_t Index(std::string_view name) const;
    int LevelFor(std::string_view name, int level) const { return level < 0 ? GetLevel(name) : level; }

    std::map<std::string, int, std::less<>> m_upgradeIndex;
    std::vector<int> m_upgradeLevel;
    std::vector<std::shared_ptr<const UpgradeData>> m_upgradeData;
    std::vector<bool> m_hintsActive;
    int m_nUpgrades = 0;
    bool m_useLocalisedStrings = false;
    bool m_initialised = false;
    bool m_hasOfflineEarnings = false;
    std::string m_offlineEarningsKey;
    float m_minTimeAway = 0.f;
    float m_maxTimeAway = 0.f;
    std::string m_lastUpgrade;
};

}  // namespace OVGameplay
