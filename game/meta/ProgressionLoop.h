#pragma once
// The loop around the knife game's levels: each level pays coins into the bank (a win pays for the
// win, for each cut and for the heat; a loss pays a little), and the coins buy upgrades and knife
// looks; some looks come with a level instead (shown by the "new look" popup). The framework's
// services keep everything (the bank, the upgrades' levels, the looks owned and worn); this only
// decides what a level is worth and when it is paid (once, when its end panel is up), and what a
// look costs. The scene activates it after the bank and the upgrade manager, so it registers the
// upgrades before any screen shows them.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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

    // A knife look for sale (price > 0), or given on completing a number of levels (unlockLevel > 0);
    // with neither it is always owned (the default look).
    struct Look {
        std::string id;
        int64_t price = 0;
        int unlockLevel = 0;
    };
    std::vector<Look> m_looks;  // set by the scene, in the shop's order

    enum class LookState { EQUIPPED, OWNED, FOR_SALE, LOCKED };
    // LOCKED: a look that comes with a level not reached yet. Without the cosmetics, every look is LOCKED.
    LookState StateOf(const std::string& id) const;
    const Look* FindLook(const std::string& id) const;
    // Buys a look for sale that the bank can afford, and wears it; false, with nothing changed, otherwise.
    bool BuyLook(const std::string& id);
    // Wears an owned look; false when it is not owned.
    bool EquipLook(const std::string& id);

    static constexpr int32_t XP_WIN = 30;
    static constexpr int32_t XP_PER_CUT = 2;
    static constexpr int32_t XP_LOSS = 8;

    // What a level pays: never negative, whatever the heat.
    static int64_t CoinsFor(bool complete, int cuts, float effectiveFill);
    // The experience a level gives, with its coins.
    static int32_t XpFor(bool complete, int cuts);

    // What the level on screen pays when it ends so (its cuts so far, the knife's effective fill).
    int64_t LevelCoins(bool complete) const;
    // Pays the level on screen into the bank, once; the amount paid (0 when it was paid already).
    int64_t SettleLevel(bool complete);
    bool Settled() const { return m_settled; }
    int CutsThisLevel() const { return m_cuts; }
    // Coins paid and experience given for the level settled last (0 before any).
    int64_t LastLevelCoins() const { return m_lastCoins; }
    int32_t LastLevelXp() const { return m_lastXp; }

    // Buys the cheapest upgrade (not at its cap) or look for sale that the bank can afford and returns
    // its name; empty when there is none. The purchase is saved at once.
    std::string BuyCheapest();
    // Answers the popup that is up as a player would (collects the offline earnings or the prize box,
    // closes a new look's popup); true when there was one.
    bool AnswerPopUp();
    // Answers each popup that is up and steps the game until it has gone (a popup takes the taps
    // meant for the screen under it): what a bot does before it plays a level. Nothing without the loop.
    static void AnswerPopUps(engine::Runtime& runtime);

    // Told by the prize box's popup: "+N" for coins, or the look's id. TakeLastPrize gives it once.
    void PrizeCollected(std::string prize) { m_lastPrize = std::move(prize); }
    std::string TakeLastPrize() { return std::exchange(m_lastPrize, {}); }
    // The coins of the level-up since the last call, once (-1 when there was none).
    int32_t TakeLevelUpReward() { return std::exchange(m_levelUpPaid, -1); }

protected:
    void Init() override;
    void OnDestroy() override;

private:
    void Gameplay_GameStateChangedEvent(GameStates state);
    void GameplayEvents_KnifeSlicedObjectEvent() { ++m_cuts; }
    void GameplayEvents_LevelComplete();
    void ExperienceManager_LevelUp(int32_t level, int32_t reward);
    void OpenPrizeBox();

    int m_cuts = 0;
    bool m_settled = false;
    int64_t m_lastCoins = 0;
    std::string m_lastPrize;
    int32_t m_lastXp = 0;
    // A level reached while a level ends; its popup shows on the next start screen.
    int32_t m_levelUpToShow = 0;
    int32_t m_levelUpReward = 0;
    int32_t m_levelUpPaid = -1;
};
