#pragma once
// The loop around the knife game's levels: each level pays coins into the bank (a win pays for the
// win, for each cut and for the heat; a loss pays a little), and the coins buy upgrades. The
// framework's services keep everything (the bank, the upgrades' levels); this only decides what a
// level is worth and when it is paid: once, when its end panel is up. The scene activates it after
// the bank and the upgrade manager, so it registers the upgrades before any screen shows them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneSingleton.h"
#include "framework/gameplay/progression/UpgradeData.h"
#include "game/flow/GameStates.h"

class ProgressionLoop : public engine::SceneSingleton<ProgressionLoop> {
public:
    static constexpr int64_t COINS_WIN = 20;
    static constexpr int64_t COINS_PER_CUT = 2;
    static constexpr int64_t COINS_FULL_HEAT = 30;  // a win's heat bonus at an effective fill of 1
    static constexpr int64_t COINS_LOSS = 5;
    static constexpr int64_t COINS_PER_CUT_LOST = 1;

    struct Upgrade {
        std::string name;
        std::shared_ptr<const OVGameplay::UpgradeData> data;
        bool offlineEarnings = false;
    };
    // Set by the scene; registered (and the upgrades configured) when the loop starts.
    std::vector<Upgrade> m_upgrades;

    // What a level pays: never negative, whatever the heat.
    static int64_t CoinsFor(bool complete, int cuts, float effectiveFill);

    // What the level on screen pays when it ends so (its cuts so far, the knife's effective fill).
    int64_t LevelCoins(bool complete) const;
    // Pays the level on screen into the bank, once; the amount paid (0 when it was paid already).
    int64_t SettleLevel(bool complete);
    bool Settled() const { return m_settled; }
    int CutsThisLevel() const { return m_cuts; }
    // Coins paid for the level settled last (0 before any).
    int64_t LastLevelCoins() const { return m_lastCoins; }

    // Buys the cheapest upgrade the bank can afford that is not at its cap and returns its name;
    // empty when there is none. The purchase is saved at once.
    std::string BuyCheapest();
    // Collects the offline earnings when their popup is up, as its button does; true when it was.
    bool CollectOfflineEarnings();

protected:
    void Init() override;
    void OnDestroy() override;

private:
    void Gameplay_GameStateChangedEvent(GameStates state);
    void GameplayEvents_KnifeSlicedObjectEvent() { ++m_cuts; }

    int m_cuts = 0;
    bool m_settled = false;
    int64_t m_lastCoins = 0;
};
