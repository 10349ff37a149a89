/*
 * Shows the shared ranking in two ways. RankingWidget clones one row per player once, at start,
 * and doesn't follow later changes. RealTimeRankingWidget refills a fixed set of rows on each
 * RankingChanged and uses an extra row for a local player ranked below them.
 */
#include "framework/gameplay/ranking/RankingWidget.h"

#include "engine/core/Runtime.h"
#include "framework/gameplay/ranking/Ranking.h"

namespace OVGameplay {

void RankingWidget::OnStart() {
    if (!m_cellModel || !m_layout) return;
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    for (size_t i = 0; i < players.size(); ++i) {
        engine::SceneObject* row = GetRuntime().Clone(*m_cellModel, &m_layout->GetTransform());
        // Activating the clone lets the model itself stay inactive in the scene.
        row->SetActive(true);
        if (auto* cell = row->GetComponent<RankingCell>()) cell->Init(*players[i], static_cast<int>(i));
    }
}

void RealTimeRankingWidget::OnCreate() {
    Ranking::RankingChanged.Add(this, &RealTimeRankingWidget::UpdateScore);
    // Fills the rows at once, since the event comes only with the next sort.
    UpdateScore();
}

// RankingChanged is static and outlives the widget, so the handler has to be removed.
void RealTimeRankingWidget::OnDestroy() { Ranking::RankingChanged.Remove(this, &RealTimeRankingWidget::UpdateScore); }

void RealTimeRankingWidget::UpdateScore() {
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    bool localShown = false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        RankingCell* cell = m_elements[i].Get();
        if (!cell) continue;
        const bool shown = i < players.size();
        cell->Owner().SetActive(shown);
        if (!shown) continue;
        cell->Init(*players[i], static_cast<int>(i));
        localShown = localShown || players[i]->IsLocalPlayer();
    }
    RankingCell* extra = m_extraElement.Get();
    if (!extra) return;
    if (localShown) {
        extra->Owner().SetActive(false);
        return;
    }
    int found = -1;
    // The search starts behind the fixed rows: with 3 rows and the local player at index 6, the
    // extra row shows position 7.
    for (size_t i = m_elements.size(); i < players.size(); ++i)
        if (players[i]->IsLocalPlayer()) found = static_cast<int>(i);
    // With no local player below the rows there is nothing to show: an empty extra row would keep
    // whatever it showed last.
    extra->Owner().SetActive(found >= 0);
    if (found >= 0) extra->Init(*players[static_cast<size_t>(found)], found);
}

}  // namespace OVGameplay
