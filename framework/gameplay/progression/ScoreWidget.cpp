/*
 * Copies the manager's numbers into labels. OnStart subscribes and displays once; after that a
 * game screen follows ScoreChanged, and each type displays afresh on a placement change or when
 * enabled again. On a game-over screen Display also drives the manager: it reads the values, sets
 * tags and sound from them, calls UpdateScores and only then fills the labels.
 */
#include "framework/gameplay/progression/ScoreWidget.h"

#include "framework/audio/AudioAccess.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/ScoreManager.h"

namespace OVGameplay {

void ScoreWidget::OnStart() {
    if (m_where == TYPE::GAME) ScoreManager::ScoreChanged.Add(this, &ScoreWidget::ScoreManager_ScoreChanged);
    ScoreManager::PlacementChanged.Add(this, &ScoreWidget::ScoreManager_PlacementChanged);
    Display();
    // OnEnable does nothing until this is set. A game-over display before the one in OnStart would
    // already have recorded the game and left a score of 0 to show.
    m_started = true;
}

void ScoreWidget::OnEnable() {
    if (m_started) Display();
}

void ScoreWidget::OnDestroy() {
    ScoreManager::ScoreChanged.Remove(this, &ScoreWidget::ScoreManager_ScoreChanged);
    ScoreManager::PlacementChanged.Remove(this, &ScoreWidget::ScoreManager_PlacementChanged);
}

void ScoreWidget::ShowNumber(const engine::Ref<engine::ui::Text>& label, int32_t value) const {
    if (engine::ui::Text* text = label.Get()) text->SetText(std::to_string(value) + m_suffix);
}

void ScoreWidget::Display() {
    ScoreManager* manager = ScoreManager::Instance();
    if (!manager) return;
    if (m_where != TYPE::GAMEOVER) {
        ShowNumber(m_score, 0);
        ShowNumber(m_bestScore, manager->BestScore());
        ShowNumber(m_sessionBestScore, manager->BestSessionScore());
        return;
    }
    // These copies must be taken before UpdateScores, which clears the score and raises the bests.
    // With a score of 120 and a best of 100 the labels show 120 and 100, while the manager then
    // holds 0 and 120.
    const int32_t score = manager->Score();
    const int32_t best = manager->BestScore();
    const int32_t sessionBest = manager->BestSessionScore();
    const bool newBest = score > best;
    const bool newSessionBest = score > sessionBest;
    if (engine::SceneObject* tag = m_bestTag.Get()) tag->SetActive(newBest);
    if (newBest && OVCore::ServiceHub::HasAudio())
        if (OVAudio::AudioSoundList* sounds = OVCore::ServiceHub::Audio().AudioSoundList())
            OVCore::ServiceHub::Audio().PlaySFX(sounds->NewRecord, 0, true, false, nullptr, 2, 1.f);
    // The all-time tag wins over the session tag. With a best of 100 and a session best of 60, a
    // score of 80 shows this tag, while 120 shows only the other one.
    if (engine::SceneObject* tag = m_dailyBestTag.Get()) tag->SetActive(!newBest && newSessionBest);
    for (const auto& o : m_toDisableOnBest)
        if (engine::SceneObject* object = o.Get()) object->SetActive(!newBest);
    for (const auto& o : m_toDisableOnSessionBest)
        if (engine::SceneObject* object = o.Get()) object->SetActive(!newSessionBest);
    manager->UpdateScores();
    ShowNumber(m_score, score);
    ShowNumber(m_bestScore, best);
    ShowNumber(m_sessionBestScore, sessionBest);
}

}  // namespace OVGameplay
