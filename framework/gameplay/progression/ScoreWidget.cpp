/*
 * Puts the manager's scores into labels according to the screen type. Start and game screens show
 * a score of 0 with the current bests, and a game screen then follows ScoreChanged. A game-over
 * screen takes its numbers from RecordGame(), which may record the game as a side effect, and
 * switches the record tags and objects to match.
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
    // The first display belongs to OnStart; this flag keeps an earlier OnEnable from displaying,
    // and so perhaps recording, too soon.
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
    bool recordedNow = false;
    const ScoreManager::RecordedGame game = manager->RecordGame(&recordedNow);
    const bool newBest = game.NewBest();
    if (engine::SceneObject* tag = m_bestTag.Get()) tag->SetActive(newBest);
    // recordedNow is true for one caller per game, so the sound does not repeat when the screen is
    // shown again.
    if (newBest && recordedNow && OVCore::ServiceHub::HasAudio())
        if (OVAudio::AudioSoundList* sounds = OVCore::ServiceHub::Audio().AudioSoundList())
            OVCore::ServiceHub::Audio().PlaySFX(sounds->NewRecord, 0, true, false, nullptr, 2, 1.f);
    // The all-time tag takes precedence: score 50 with best 60 and session best 40 shows this tag,
    // with best 45 only the other.
    if (engine::SceneObject* tag = m_dailyBestTag.Get()) tag->SetActive(!newBest && game.NewSessionBest());
    for (const auto& o : m_toDisableOnBest)
        if (engine::SceneObject* object = o.Get()) object->SetActive(!newBest);
    for (const auto& o : m_toDisableOnSessionBest)
        if (engine::SceneObject* object = o.Get()) object->SetActive(!game.NewSessionBest());
    ShowNumber(m_score, game.score);
    ShowNumber(m_bestScore, game.bestScore);
    ShowNumber(m_sessionBestScore, game.bestSessionScore);
}

}  // namespace OVGameplay
