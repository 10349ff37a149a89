/*
 * Tracks a level and its XP, caching the thresholds on both sides of that level. Init fills the
 * cache from the table, GiveXP shifts it up by one entry on a level-up, and CurrentXPNormalized
 * reads it. The table's size is taken only in Init, so a table assigned later needs another Init.
 */
#include "framework/gameplay/progression/Experience.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace OVGameplay {

// An Init made before creation, with saved values for example, is kept.
void Experience::OnCreate() {
    if (!m_initialized) Init(0, 0);
}

int32_t Experience::TargetOf(int32_t level) const {
    if (!m_xpData || level < 0 || level >= static_cast<int32_t>(m_xpData->levelData.size())) return 0;
    return m_xpData->levelData[static_cast<size_t>(level)].nextLevelXP;
}

void Experience::Init(int32_t level, int32_t currentXP) {
    m_maxLevel = m_xpData ? static_cast<int32_t>(m_xpData->levelData.size()) : 0;
    // Without a table, or with an empty one, the top is 0 and any other level is brought to 0.
    const int32_t top = std::max(0, m_maxLevel - 1);
    if (level < 0 || level > top) {
        engine::Log::Warning("Experience: level " + std::to_string(level) + " is outside the table of " + std::to_string(m_maxLevel) +
                             " levels; level " + std::to_string(std::clamp(level, 0, top)) + " is used");
        level = std::clamp(level, 0, top);
    }
    m_level = level;
    m_currentXP = currentXP;
    m_currentXPTarget = TargetOf(level);
    m_lastXPTarget = level > 0 ? TargetOf(level - 1) : 0;
    m_initialized = true;
}

bool Experience::GiveXP(int32_t xp) {
    const int64_t sum = static_cast<int64_t>(m_currentXP) + xp;
    m_currentXP = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    // With running totals of 100 and 250, 90 XP plus 200 gives 290 and reaches level 1 only. The
    // 250 is tested at the next gift, even one of 0.
    if (AtTopLevel() || m_currentXP < m_currentXPTarget) return false;
    if (!m_accumulativeXP) m_currentXP -= m_currentXPTarget;
    ++m_level;
    m_lastXPTarget = m_currentXPTarget;
    m_currentXPTarget = TargetOf(m_level);
    return true;
}

float Experience::CurrentXPNormalized() const {
    const float from = m_accumulativeXP ? static_cast<float>(m_lastXPTarget) : 0.f;
    // Between running totals of 100 and 250, 175 XP gives 75 / 150 = 0.5. Only the top level is
    // capped, so XP waiting for the next gift can read above 1.
    const float span = static_cast<float>(m_currentXPTarget) - from;
    float v = span > 0.f ? (static_cast<float>(m_currentXP) - from) / span : (m_currentXP >= m_currentXPTarget ? 1.f : 0.f);
    if (AtTopLevel()) v = std::min(v, 1.f);
    return v;
}

int32_t Experience::GetReward(int32_t) const {
    if (!m_xpData || m_level < 0 || m_level >= static_cast<int32_t>(m_xpData->levelData.size())) return 0;
    return m_xpData->levelData[static_cast<size_t>(m_level)].reward;
}

}  // namespace OVGameplay
