/*
 * Runs a CosmeticManager and the UnlockManager behind it inside a live runtime and checks the
 * results in three places: the managers' own getters, the lists kept in the Orvane store under the
 * sub key, and the static events. A test builds its manager through the fixture, which fills in
 * the looks and runs the first frame, then unlocks, skips or cycles by id. The store outlives a
 * manager, so the restart and missing-content tests check what a later run makes of the lists.
 * Order matters: anything the manager should find already saved has to be written before it is
 * built.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/UnlockManager.h"
#include "support/EconomyRig.h"

namespace {

using OVGameplay::CosmeticData;
using OVGameplay::CosmeticManager;
using OVGameplay::UnlockManager;
using Ids = std::vector<std::string>;

// The same sub key goes to the manager and to the store helpers; with different ones, Saved would
// read lists that the manager doesn't write.
constexpr const char* SUB = "knife";

// Every event of the unlock manager, in order, as "kind:id".
struct EventLog {
    // The events are static, so the log registers under its own address, and that address is what
    // the destructor removes. The handlers capture this, so a log must stay where it was built.
    EventLog() {
        UnlockManager::CosmeticEquipped.Add(this, [this](const std::string& id) { events.push_back("equip:" + id); });
        UnlockManager::CosmeticUnlocked.Add(this, [this](const std::string& id) { events.push_back("unlock:" + id); });
        UnlockManager::CosmeticSkipped.Add(this, [this](const std::string& id) { events.push_back("skip:" + id); });
    }
    // Without the removal, an unlock in a later test would call into a destroyed log.
    ~EventLog() {
        UnlockManager::CosmeticEquipped.Remove(this);
        UnlockManager::CosmeticUnlocked.Remove(this);
        UnlockManager::CosmeticSkipped.Remove(this);
    }
    Ids events;
};

class Cosmetics : public economytest::EconomyRig {
protected:
    // A cosmetic manager over the ids, the first the default, configured as its first frame does.
    CosmeticManager& Manager(const Ids& ids = {"steel", "gold", "ember", "frost"}) {
        // The fields are filled in inside the batch, so they are in place when Step runs the first
        // frame. IsConfigured then confirms that the frame did its work before a test uses the
        // reference.
        runtime->BeginBatch();
        auto* m = runtime->CreateObject("Cosmetics")->AddComponent<CosmeticManager>();
        m->m_subKey = SUB;
        for (const std::string& id : ids) m->m_cosmetics.push_back(CosmeticData{id, id + " look", {}, nullptr});
        // The guard is for an empty id list, where front() would be undefined behaviour.
        if (!ids.empty()) m->m_defaultCosmetic = m->m_cosmetics.front();
        runtime->EndBatch();
        runtime->Step();
        EXPECT_TRUE(m->IsConfigured());
        return *m;
    }
    // Reads the store and not the manager, so a list that was changed in memory but not saved
    // makes a test fail.
    Ids Saved(const char* key) const { return Orvane::GetList<std::string>(key, SUB); }
    // Saved lists as a new run reads them.
    void Write(const char* key, const Ids& ids) const { Orvane::SetList(key, ids, SUB); }
};

// The default look needs no call to be owned: the first frame alone puts steel into the unlocked
// and seen lists and makes it the current one. The skipped list stays empty.
TEST_F(Cosmetics, TheFirstRunOwnsWearsAndHasSeenTheDefaultAndSavesIt) {
    CosmeticManager& m = Manager();
    EXPECT_EQ(Saved(UnlockManager::KEY_UNLOCKED), Ids{"steel"});
    EXPECT_EQ(Saved(UnlockManager::KEY_SEEN), Ids{"steel"});
    EXPECT_EQ(Saved(UnlockManager::KEY_SKIPPED), Ids{});
    EXPECT_EQ(Orvane::GetString(UnlockManager::KEY_CURRENT, "", SUB), "steel");
    EXPECT_EQ(m.GetEquippedCosmetic().clientID, "steel");
}

TEST_F(Cosmetics, ListsSurviveARestart) {
    {
        // This reference ends with the block, so nothing after Relaunch can use the earlier run's
        // manager by mistake.
        CosmeticManager& m = Manager();
        m.UnlockItemWithClientID("gold", true);
        m.SkipItemWithClientID("ember");
    }
    Relaunch();
    CosmeticManager& m = Manager();
    EXPECT_EQ(m.Unlocks().GetUnlockedItems(), (Ids{"steel", "gold"}));
    EXPECT_EQ(m.Unlocks().GetSkippedItems(), Ids{"ember"});
    // Unlocking and skipping both mark a look as seen. That makes three of the four; frost is
    // still unseen, so the skipped list is not cleared yet.
    EXPECT_EQ(m.Unlocks().GetSeenCosmetics(), (Ids{"steel", "gold", "ember"}));
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "gold");
    EXPECT_TRUE(m.HasUnlockedCosmetic("gold"));
    EXPECT_TRUE(m.HasSkippedCosmetic("ember"));
    EXPECT_FALSE(m.HasUnlockedCosmetic(""));
}

TEST_F(Cosmetics, UnlockEventsComeOnceAndAfterTheListsAreSaved) {
    CosmeticManager& m = Manager();
    EventLog log;
    Ids savedAtUnlock;
    // The handler reads the store while the event is being raised. It finds gold there only if the
    // save came first. Its key is the address of the local list, which keeps it apart from the
    // log's handler.
    UnlockManager::CosmeticUnlocked.Add(&savedAtUnlock, [&](const std::string&) { savedAtUnlock = Saved(UnlockManager::KEY_SEEN); });
    m.UnlockItemWithClientID("gold", true);
    m.UnlockItemWithClientID("gold", true);
    // The handler holds a reference to a local, so it has to go before the test returns.
    UnlockManager::CosmeticUnlocked.Remove(&savedAtUnlock);
    // Passing true also equips the look, and the equip event comes before the unlock event. The
    // second, identical call adds neither.
    EXPECT_EQ(log.events, (Ids{"equip:gold", "unlock:gold"}));
    EXPECT_EQ(savedAtUnlock, (Ids{"steel", "gold"}));
    EXPECT_EQ(m.NumberOfUnlocks(), 2);

    // Equipping a locked look changes nothing.
    m.EquipCosmetic("ember");
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "gold");
    EXPECT_EQ(log.events.size(), 2u);
}

// Five looks keep these skips clear of the point where everything has been seen: only steel and
// gold are, two of five. Skipping an owned look raises no event and adds no entry, while repeating
// the skip of a locked look adds a second event and a second entry to both lists.
TEST_F(Cosmetics, SkipRules) {
    CosmeticManager& m = Manager({"steel", "gold", "ember", "frost", "jade"});
    EventLog log;
    m.SkipItemWithClientID("steel");  // owned: only saved
    m.SkipItemWithClientID("gold");
    m.SkipItemWithClientID("gold");
    EXPECT_EQ(log.events, (Ids{"skip:gold", "skip:gold"}));
    EXPECT_EQ(m.Unlocks().GetSkippedItems(), (Ids{"gold", "gold"}));
    EXPECT_EQ(Saved(UnlockManager::KEY_SEEN), (Ids{"steel", "gold", "gold"}));
}

TEST_F(Cosmetics, InvalidIdsAreLoggedAndRefused) {
    CosmeticManager& m = Manager();
    engine::LogCapture logs;
    EventLog log;
    m.UnlockItemWithClientID("plastic", false);
    m.SkipItemWithClientID("");
    // Two spaces follow the id in both messages, so the empty id below leaves a text that starts
    // with them. The match depends on that spacing.
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "plastic  is not a valid unlock id"));
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "  is not a valid client id to skip"));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(m.Unlocks().GetUnlockedItems(), Ids{"steel"});
}

// Steel is seen as the default, gold by its unlock and ember by its skip. Frost makes it four of
// four, which empties the skipped list and takes ember and frost out of the seen list; the owned
// looks stay seen.
TEST_F(Cosmetics, SeeingEveryLookReturnsTheSkippedOnesToTheRotation) {
    CosmeticManager& m = Manager();
    m.UnlockItemWithClientID("gold", false);
    m.SkipItemWithClientID("ember");
    EXPECT_EQ(m.Unlocks().GetSkippedItems(), Ids{"ember"});
    m.SkipItemWithClientID("frost");  // the fourth look seen
    EXPECT_EQ(m.Unlocks().GetSeenCosmetics(), (Ids{"steel", "gold"}));
    EXPECT_EQ(m.Unlocks().GetSkippedItems(), Ids{});
    EXPECT_EQ(Saved(UnlockManager::KEY_SKIPPED), Ids{});
}

TEST_F(Cosmetics, ALookSkippedTwiceCountsOnceTowardsSeeingThemAll) {
    CosmeticManager& m = Manager();
    m.SkipItemWithClientID("gold");
    m.SkipItemWithClientID("gold");
    m.SkipItemWithClientID("ember");  // four entries, but frost was never seen
    // Comparing the length of this list with the number of looks would give four of four and reset
    // too early. Only three different ids are in it.
    EXPECT_EQ(m.Unlocks().GetSeenCosmetics(), (Ids{"steel", "gold", "gold", "ember"}));
    EXPECT_EQ(m.Unlocks().GetSkippedItems(), (Ids{"gold", "gold", "ember"}));
    m.SkipItemWithClientID("frost");
    // Every skipped look is unseen again, however often it was skipped.
    EXPECT_EQ(m.Unlocks().GetSeenCosmetics(), Ids{"steel"});
    EXPECT_FALSE(m.HasSkippedCosmetic("gold"));
}

TEST_F(Cosmetics, CyclingWrapsAtBothEnds) {
    CosmeticManager& m = Manager({"steel", "gold", "ember", "frost", "jade"});
    // Unlocked out of list order on purpose: going by the order of unlocking, ember would come
    // before gold and the steps below would land elsewhere.
    m.UnlockItemWithClientID("ember", false);
    m.UnlockItemWithClientID("gold", true);  // owned in list order: steel, gold, ember
    m.CycleForwardsThroughCosmetics();
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "ember");
    EXPECT_EQ(m.GetNextCosmetic().clientID, "steel");
    m.CycleForwardsThroughCosmetics();
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "steel");
    m.CycleBackwardThroughCosmetics();
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "ember");
    // True searches the owned looks, false the whole list. Ember is third in both, hence 2 twice.
    EXPECT_EQ(m.GetIndexBasedOnCurrentEquipped(true), 2);
    EXPECT_EQ(m.GetIndexBasedOnCurrentEquipped(false), 2);

    // Jade is still unseen after this, so the skip doesn't trigger the reset and frost stays in
    // the skipped list for the next checks.
    m.SkipItemWithClientID("frost");
    EXPECT_EQ(m.GetNextSkippableCosmetic().clientID, "frost");
    // The skip index runs over owned and skipped looks together: steel, gold and ember take 0 to 2
    // and frost takes 3. In the owned list alone, 3 is already past the end, so the next call
    // throws.
    EXPECT_EQ(m.ClientIDFromUnlockedSkipIndex(3, true), "frost");
    EXPECT_THROW(m.ClientIDFromUnlockedIndex(3, true), std::out_of_range);
    EXPECT_EQ(m.ClientIDFromUnlockedIndex(4, false), "jade");
    EXPECT_THROW(m.ClientIDFromUnlockedIndex(-1, false), std::out_of_range);
}

// An update removed "gold" from the content after the player had unlocked and worn it.
TEST_F(Cosmetics, SavedIdsMissingFromTodaysContentBreakNothing) {
    // Written before the manager exists, because it takes the saved lists over when it is
    // configured.
    Write(UnlockManager::KEY_UNLOCKED, {"steel", "gold", "ember", "frost"});
    Write(UnlockManager::KEY_SEEN, {"steel", "gold", "ember", "frost"});
    Orvane::SetString(UnlockManager::KEY_CURRENT, "gold", SUB);
    CosmeticManager& m = Manager({"steel", "ember", "frost"});

    EXPECT_EQ(m.GetEquippedCosmetic().clientID, "steel");  // the default look
    // The default stands in only when the look is fetched. The index still says "not found" with
    // -1 and does not report steel's 0.
    EXPECT_EQ(m.GetIndexBasedOnCurrentEquipped(true), -1);
    // Stepping back from -1 wraps to the last owned look that still exists.
    m.CycleBackwardThroughCosmetics();
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "frost");
    for (int i = 0; i < 3; ++i) m.CycleForwardsThroughCosmetics();
    EXPECT_EQ(m.GetClientIDOfCurrentCosmetic(), "frost");  // steel, ember, frost: round once
    // The saved id stays saved, in case an update brings the look back.
    EXPECT_TRUE(m.HasUnlockedCosmetic("gold"));
}

TEST_F(Cosmetics, LookupsAndCounts) {
    CosmeticManager& m = Manager();
    EXPECT_EQ(m.GetCosmeticFromClientID("plastic").clientID, "steel");
    EXPECT_EQ(m.GetCosmeticFromClientID("ember").localKey, "ember look");
    EXPECT_FALSE(m.IsClientIDValid(""));
    // The fixture sets only the looks, the sub key and the default. There is then no next unlock,
    // and the order counts as complete although gold, ember and frost are locked.
    EXPECT_EQ(m.GetNextUnlock(false), nullptr);
    EXPECT_TRUE(m.HasUnlockedAllItemsInCosmeticOrder());
    // The count is one less than the length of the list but not below 1: five entries give 4, two
    // give 1, and a single one still gives 1.
    for (auto [count, expected] : {std::pair{1, 1}, {2, 1}, {5, 4}}) {
        CosmeticManager sized;
        sized.m_cosmetics.resize(static_cast<size_t>(count));
        EXPECT_EQ(sized.NumberOfCosmetics(), expected) << count;
    }
}

TEST_F(Cosmetics, AlwaysAvailableLooksJoinTheOwnedList) {
    // Built by hand because m_VIPCosmetics has to be filled in before the first frame, and Manager
    // runs that frame itself.
    runtime->BeginBatch();
    auto* m = runtime->CreateObject("Cosmetics")->AddComponent<CosmeticManager>();
    m->m_subKey = SUB;
    m->m_cosmetics = {{"steel", "", {}, nullptr}, {"gold", "", {}, nullptr}};
    m->m_defaultCosmetic = m->m_cosmetics.front();
    m->m_VIPCosmetics = {{"gold", "", {}, nullptr}, {"vip", "", {}, nullptr}};
    runtime->EndBatch();
    runtime->Step();
    Ids owned;
    for (const CosmeticData* c : m->GetAllCosmeticsInGame(true)) owned.push_back(c->clientID);
    // Gold and vip count as owned without any unlock. Gold is in both lists but appears once.
    EXPECT_EQ(owned, (Ids{"steel", "gold", "vip"}));
}

}  // namespace
