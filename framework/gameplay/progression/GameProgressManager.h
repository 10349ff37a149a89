#pragma once
// The player's position in the game: the current level (0-based) and the stages completed in it,
// both kept in the save store and written the moment they change.
#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

namespace OVGameplay {

class GameProgressManager : public engine::SceneSingleton<GameProgressManager> {
public:
    using BasicDelegate = engine::Event<>;

    static constexpr const char* KEY_LEVEL = "progress_manager_level";
    static constexpr const char* KEY_STAGE = "progress_manager_stage";

    // Raised when a level is completed, only when it has subscribers.
    static inline BasicDelegate LevelCompleted;

    // 0 while there is no instance.
    static int CurrentLevel();
    static int CurrentStage();

    void StartStage() {}
    // Counts one completed stage; completes the level once levelSize stages are done (never for a
    // levelSize of 0 or less). True when the level was completed. score is not used.
    bool CompleteStage(int levelSize, int score);
    void FailStage(int /*score*/) {}
    void OverrideLevel(int level);
    void OverrideStage(int stage);

protected:
    void Init() override;

private:
    int m_currentLevel = 0;
    int m_currentStage = 0;
};

}  // namespace OVGameplay
