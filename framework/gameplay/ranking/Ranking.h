#pragma once
// A small leaderboard: every scored participant carries a RankedPlayer and joins one shared list,
// which Ranking re-sorts once per frame, in its late hook, after any score change and then announces
// with RankingChanged. Order: more points first, then the local player, then names in descending
// byte order (code point order).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace OVGameplay {

class RankedPlayer : public engine::Component {
public:
    int m_points = 0;
    std::string m_name;
    bool m_isLocalPlayer = false;

    const std::string& Name() const { return m_name; }
    int Points() const { return m_points; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }

    // Name and flag, points to 0, without a change notice.
    void Init(std::string name, bool isLocalPlayer);
    void ChangeName(std::string _name) { m_name = std::move(_name); }
    const std::string& GetName() const { return m_name; }
    void AddPoints(int points);
    void SetPoints(int points);
    void Reset() { m_points = 0; }

    void OnCreate() override;
    void OnDestroy() override;
};

class Ranking : public engine::SceneSingleton<Ranking> {
public:
    using BasicDelegate = engine::Event<>;
    static inline BasicDelegate RankingChanged;

    // The shared list in rank order (as of the last sort); destroyed players are left out.
    static std::vector<RankedPlayer*> RankedPlayers();

    static void RegisterElement(RankedPlayer* rankedElement);
    static void DeregisterElement(RankedPlayer* rankedElement);
    static void Clear();
    static void ScoreChanged();
    static void SendRankingChangedEvent();
    // True when x ranks above y. Two local players fall through to the name rule, so the order
    // stays strict and weak however many players are flagged local.
    static bool Compare(const RankedPlayer& x, const RankedPlayer& y);

    void OnLateUpdate() override;

private:
    static inline std::vector<engine::Ref<RankedPlayer>> s_ranking;
    bool m_scoreChanged = false;
};

}  // namespace OVGameplay
