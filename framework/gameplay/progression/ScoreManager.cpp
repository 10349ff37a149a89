/*
 * Holds the running score and both bests of the current placement and swaps them when the
 * placement changes. Load fills them from the session map and the preference store, AddScore and
 * SetScore change the running score alone, and UpdateScores saves the bests it beats. ScoreChanged
 * is raised by AddScore and SetScore but not by Load or UpdateScores, so a listener is not told
 * when those two set the score to 0.
 */
#include "framework/gameplay/progression/ScoreManager.h"

#include <algorithm>

#include "engine/prefs/PreferenceStore.h"
#include "framework/gameplay/progression/PreferenceStoreExtension.h"

namespace OVGameplay {

namespace {

std::string Key(std::string_view placement) { return std::string(ScoreManager::BEST_SCORE) + std::string(placement); }

}  // namespace

int32_t ScoreManager::StoredBest(std::string_view placement) {
    engine::PreferenceStore* prefs = PreferenceStoreExtension::Store();
    return prefs ? prefs->GetInt(Key(placement), 0) : 0;
}

void ScoreManager::Load() {
    m_score = 0;
    auto it = m_sessionScoreSave.find(m_scorePlacement);
    m_bestSessionScore = it == m_sessionScoreSave.end() ? 0 : it->second;
    m_bestScore = StoredBest(m_scorePlacement);
}

void ScoreManager::ChangePlacement(const std::string& newPlacement) {
    if (newPlacement == m_scorePlacement) return;
    m_scorePlacement = newPlacement;
    // Load sets the running score to 0 without recording it, so UpdateScores has to come before
    // the switch if the game should count. The event follows the load, so handlers read the new
    // placement's values.
    Load();
    SendPlacementChangedChangedEvent();
}

void ScoreManager::AddScore(int32_t addScore) {
    // Added in 64 bits so the sum cannot overflow before the clamp: 2147483647 + 1 is held at
    // 2147483647.
    m_score = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_score} + addScore, INT32_MIN, INT32_MAX));
    SendScoreChangedEvent(m_score);
}

void ScoreManager::SetScore(int32_t newScore) {
    if (newScore == m_score) return;
    m_score = newScore;
    SendScoreChangedEvent(newScore);
}

void ScoreManager::UpdateScores() {
    // A best with nothing stored is 0, so a first game of 0 or less records nothing.
    if (m_score > m_bestScore) {
        m_bestScore = m_score;
        if (engine::PreferenceStore* prefs = PreferenceStoreExtension::Store()) {
            prefs->SetInt(Key(m_scorePlacement), m_bestScore);
            prefs->TryFlush();  // on the frame: never waits for the checkpoint thread
        }
    }
    if (m_score > m_bestSessionScore) {
        m_bestSessionScore = m_score;
        m_sessionScoreSave[m_scorePlacement] = m_score;
    }
    m_score = 0;
}

int32_t ScoreManager::GetBestScore(std::string_view placement) const {
    if (placement.empty() || placement == m_scorePlacement) return m_bestScore;
    return StoredBest(placement);
}

}  // namespace OVGameplay
