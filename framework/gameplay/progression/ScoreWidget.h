#pragma once
// The scores on a start screen, during a game or on a game-over screen, numbers in plain decimal
// followed by the suffix.
//
// On a game-over screen each display takes the manager's score and bests, marks a new record (with
// the record sound), has the manager record the game and shows the values from before recording.
// Every display records: a widget enabled again, or a second one, finds the score already at 0.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace OVGameplay {

class ScoreWidget : public engine::Component {
public:
    enum class TYPE : int32_t { START = 0, GAME = 1, GAMEOVER = 2 };

    TYPE m_where = TYPE::START;
    engine::Ref<engine::ui::Text> m_score;
    engine::Ref<engine::ui::Text> m_bestScore;
    engine::Ref<engine::ui::Text> m_sessionBestScore;
    std::string m_suffix;
    engine::Ref<engine::SceneObject> m_bestTag;
    engine::Ref<engine::SceneObject> m_dailyBestTag;
    std::vector<engine::Ref<engine::SceneObject>> m_toDisableOnBest;
    std::vector<engine::Ref<engine::SceneObject>> m_toDisableOnSessionBest;

    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Display();
    void ShowNumber(const engine::Ref<engine::ui::Text>& label, int32_t value) const;
    void ScoreManager_ScoreChanged(int32_t score) { ShowNumber(m_score, score); }
    void ScoreManager_PlacementChanged() { Display(); }

    bool m_started = false;
};

}  // namespace OVGameplay
