#pragma once
// The player's position in the game: the current level (0-based) and the stages completed in it,
// both kept in the save store and written the moment they change.
#include <limits>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

namespace OVGameplay {

class GameProgressManager : public engine::SceneSingleton<GameProgressManager> {
public:
    using BasicDelegate = engine::Event<>;

    static constexpr const char* KEY_LEVEL = "progress_manager_level";
    static constexpr const char* KEY_STAGE = "progress_manager_stage";
    // The values the game accepts for both counters; a stored value outside is read as 0. Counting
    // stops at the top rather than wrapping round.
    static constexpr int MIN_VALUE = 0;
    static constexpr int MAX_VALUE = std::numeric_limits<int>::max();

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
    // A negative value is logged and ignored.
    void OverrideLevel(int level);
    void OverrideStage(int stage);

protected:
    void Init() override;

private:
    static int ReadCounter(const char* key);

    int m_currentLevel = 0;
    int m_currentStage = 0;
};

}  // namespace OVGameplay
