#pragma once
// The current level and XP against a level table. At most one level is gained per gift of XP.
//
// The table's last entry is the top level: XP given there still counts (it is not lost, and it
// stops at the 32-bit limit) but no level-up is reported, and the bar shows at most full. A level
// outside the table (a saved level after the table shrank) is brought inside it, and a level
// whose thresholds leave no room (equal thresholds, a threshold of 0) reads full once its target
// is reached and empty before: the normalised progress is always finite.
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "framework/gameplay/progression/ExpData.h"

namespace OVGameplay {

class Experience : public engine::Component {
public:
    std::shared_ptr<const ExpData> m_xpData;
    bool m_accumulativeXP = true;

    int32_t Level() const { return m_level; }
    int32_t CurrentXP() const { return m_currentXP; }
    int32_t MaxLevel() const { return m_maxLevel; }
    float CurrentXPNormalized() const;
    bool IsInitialized() const { return m_initialized; }

    void Init(int32_t level, int32_t currentXP);
    // True when the level went up.
    bool GiveXP(int32_t xp);
    // The reward of the current level's entry (0 without a table); the argument is not used.
    int32_t GetReward(int32_t level) const;

    void OnCreate() override;

private:
    int32_t TargetOf(int32_t level) const;
    bool AtTopLevel() const { return m_level >= m_maxLevel - 1; }

    bool m_initialized = false;
    int32_t m_level = 0;
    int32_t m_currentXP = 0;
    int32_t m_currentXPTarget = 0;
    int32_t m_lastXPTarget = 0;
    int32_t m_maxLevel = 0;
};

}  // namespace OVGameplay
