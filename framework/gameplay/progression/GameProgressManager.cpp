/*
 * Counts completed stages and turns a full set of them into a completed level. Init loads both
 * counters through ReadCounter; after that, each change goes to the member first and then to the
 * store.
 */
#include "framework/gameplay/progression/GameProgressManager.h"

#include <string>

#include "engine/core/Log.h"
#include "framework/core/Orvane.h"

namespace OVGameplay {

int GameProgressManager::CurrentLevel() {
    GameProgressManager* self = Instance();
    return self ? self->m_currentLevel : 0;
}

int GameProgressManager::CurrentStage() {
    GameProgressManager* self = Instance();
    return self ? self->m_currentStage : 0;
}

int GameProgressManager::ReadCounter(const char* key) {
    const int value = Orvane::GetInt(key, 0);
    // No upper test is needed, as an int can't exceed MAX_VALUE.
    if (value >= MIN_VALUE) return value;
    // Left as it is, a bad value would fail every launch again.
    engine::Log::Error(std::string("stored ") + key + " " + std::to_string(value) + " is out of range; reading it as 0");
    Orvane::SetInt(key, 0);
    return 0;
}

void GameProgressManager::Init() {
    m_currentLevel = ReadCounter(KEY_LEVEL);
    m_currentStage = ReadCounter(KEY_STAGE);
}

bool GameProgressManager::CompleteStage(int levelSize, int) {
    if (m_currentStage < MAX_VALUE) m_currentStage += 1;
    Orvane::SetInt(KEY_STAGE, m_currentStage);
    // With a levelSize of 3, the third call takes the stage from 2 to 3, resets it to 0 and
    // completes the level. A count already past levelSize also completes it, and the surplus is
    // dropped.
    if (levelSize <= 0 || m_currentStage < levelSize) return false;
    OverrideStage(0);
    if (m_currentLevel < MAX_VALUE)
        m_currentLevel += 1;
    else
        engine::Log::Info("the last level was completed; it is played again");
    Orvane::SetInt(KEY_LEVEL, m_currentLevel);
    // Raised after both counters are updated, so a handler reads the new level and stage 0.
    if (LevelCompleted.HasHandlers()) LevelCompleted.Invoke();
    return true;
}

// Leaves the stage count as it is; a caller that wants the level from its start also calls
// OverrideStage(0).
void GameProgressManager::OverrideLevel(int level) {
    if (level < MIN_VALUE) {
        engine::Log::Error("GameProgressManager: level " + std::to_string(level) + " is out of range; not changed", &Owner());
        return;
    }
    m_currentLevel = level;
    Orvane::SetInt(KEY_LEVEL, m_currentLevel);
}

void GameProgressManager::OverrideStage(int stage) {
    if (stage < MIN_VALUE) {
        engine::Log::Error("GameProgressManager: stage " + std::to_string(stage) + " is out of range; not changed", &Owner());
        return;
    }
    m_currentStage = stage;
    Orvane::SetInt(KEY_STAGE, m_currentStage);
}

}  // namespace OVGameplay
