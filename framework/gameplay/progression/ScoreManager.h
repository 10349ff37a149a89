#pragma once
// The running score, the best score of all time and the best since the app started, each per
// placement (a named score table). The best of all time is an integer in the preference store
// under "bestScore" + placement; the best of the run lives in memory only. Recording a game
// (UpdateScores) resets the running score to 0.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

namespace OVGameplay {

class ScoreManager : public engine::SceneSingleton<ScoreManager> {
public:
    static constexpr const char* DEFAULT = "Detaulf";
    static constexpr const char* BEST_SCORE = "bestScore";

    static inline engine::Event<int32_t> ScoreChanged;
    static inline engine::Event<> PlacementChanged;

    int32_t Score() const { return m_score; }
    int32_t BestScore() const { return m_bestScore; }
    int32_t BestSessionScore() const { return m_bestSessionScore; }
    const std::string& Placement() const { return m_scorePlacement; }

    void ChangePlacement(const std::string& newPlacement);
    // Sums stop at the 32-bit limits.
    void AddScore(int32_t addScore);
    void SetScore(int32_t newScore);
    // Records the game in progress: strictly greater scores become the bests; the score goes to 0.
    void UpdateScores();
    // The stored best of a placement; empty: the current one.
    int32_t GetBestScore(std::string_view placement = {}) const;

    static void SendScoreChangedEvent(int32_t newValue) { ScoreChanged.Invoke(newValue); }
    static void SendPlacementChangedChangedEvent() { PlacementChanged.Invoke(); }

protected:
    void Init() override { Load(); }

private:
    void Load();
    static int32_t StoredBest(std::string_view placement);

    int32_t m_score = 0;
    int32_t m_bestScore = 0;
    int32_t m_bestSessionScore = 0;
    std::string m_scorePlacement = DEFAULT;
    std::map<std::string, int32_t, std::less<>> m_sessionScoreSave;
};

}  // namespace OVGameplay
