#include "framework/gameplay/progression/GameProgressManager.h"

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

void GameProgressManager::Init() {
    m_currentLevel = Orvane::GetInt(KEY_LEVEL, 0);
    m_currentStage = Orvane::GetInt(KEY_STAGE, 0);
}

bool GameProgressManager::CompleteStage(int levelSize, int) {
    m_currentStage += 1;
    Orvane::SetInt(KEY_STAGE, m_currentStage);
    if (levelSize <= 0 || m_currentStage < levelSize) return false;
    OverrideStage(0);
    m_currentLevel += 1;
    Orvane::SetInt(KEY_LEVEL, m_currentLevel);
    if (LevelCompleted.HasHandlers()) LevelCompleted.Invoke();
    return true;
}

void GameProgressManager::OverrideLevel(int level) {
    m_currentLevel = level;
    Orvane::SetInt(KEY_LEVEL, m_currentLevel);
}

void GameProgressManager::OverrideStage(int stage) {
    m_currentStage = stage;
    Orvane::SetInt(KEY_STAGE, m_currentStage);
}

}  // namespace OVGameplay
