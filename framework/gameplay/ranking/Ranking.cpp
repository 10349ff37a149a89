/*
 * Collects players in one static list and sorts it lazily. Players join and leave through their
 * own create and destroy hooks, and a point change only sets a flag on the current Ranking.
 * OnLateUpdate sees the flag, sorts and raises RankingChanged, so many changes in one frame cost
 * one sort.
 */
#include "framework/gameplay/ranking/Ranking.h"

#include <algorithm>

namespace OVGameplay {

void RankedPlayer::Init(std::string name, bool isLocalPlayer) {
    m_name = std::move(name);
    m_isLocalPlayer = isLocalPlayer;
    m_points = 0;
}

void RankedPlayer::AddPoints(int points) {
    m_points += points;
    Ranking::ScoreChanged();
}

void RankedPlayer::SetPoints(int points) {
    m_points = points;
    Ranking::ScoreChanged();
}

void RankedPlayer::OnCreate() { Ranking::RegisterElement(this); }
void RankedPlayer::OnDestroy() { Ranking::DeregisterElement(this); }

std::vector<RankedPlayer*> Ranking::RankedPlayers() {
    // Destroyed players are dropped first, so no pointer in the result is null.
    std::erase_if(s_ranking, [](const engine::Ref<RankedPlayer>& p) { return !p; });
    std::vector<RankedPlayer*> out;
    out.reserve(s_ranking.size());
    for (auto& p : s_ranking) out.push_back(p.Get());
    return out;
}

void Ranking::RegisterElement(RankedPlayer* rankedElement) {
    if (!rankedElement) return;
    if (std::none_of(s_ranking.begin(), s_ranking.end(), [&](const auto& p) { return p.Get() == rankedElement; }))
        s_ranking.emplace_back(rankedElement);
    // The flag is set for a repeated registration too, although the list itself gains no second
    // entry.
    ScoreChanged();
}

// Removal leaves the others in order, so no new sort is requested and no event follows.
void Ranking::DeregisterElement(RankedPlayer* rankedElement) {
    std::erase_if(s_ranking, [&](const auto& p) { return p.Is(rankedElement) || !p; });
}

void Ranking::Clear() { s_ranking.clear(); }

void Ranking::ScoreChanged() {
    // Without a Ranking in the scene the notice is dropped; the points themselves are already
    // stored.
    if (Ranking* ranking = Instance()) ranking->m_scoreChanged = true;
}

void Ranking::SendRankingChangedEvent() {
    if (RankingChanged.HasHandlers()) RankingChanged.Invoke();
}

bool Ranking::Compare(const RankedPlayer& x, const RankedPlayer& y) {
    if (x.m_points != y.m_points) return x.m_points > y.m_points;
    if (&x == &y) return false;
    if (x.m_isLocalPlayer != y.m_isLocalPlayer) return x.m_isLocalPlayer;
    // At equal points and equal flags the greater name ranks higher, so "Zoe" comes above "Ann".
    return y.m_name < x.m_name;
}

void Ranking::OnLateUpdate() {
    if (!m_scoreChanged) return;
    // Compare dereferences both entries, so dead references have to go before the sort.
    std::erase_if(s_ranking, [](const engine::Ref<RankedPlayer>& p) { return !p; });
    // Stable: players equal in every rule keep their places from frame to frame.
    std::stable_sort(s_ranking.begin(), s_ranking.end(),
                     [](const engine::Ref<RankedPlayer>& a, const engine::Ref<RankedPlayer>& b) { return Compare(*a, *b); });
    SendRankingChangedEvent();
    m_scoreChanged = false;
}

}  // namespace OVGameplay
