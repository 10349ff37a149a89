/*
 * Checks the money bank, the named resources, the preference helpers and the indexed accessor
 * against a save store that each test starts afresh. The fixture listens to the static change
 * events and records what they announce, so tests compare three things: the value in memory, the
 * stored text or number, and the events raised. A test first seeds the store, then creates a
 * runtime, then asks for the manager through Instance(), because the bank takes up its saved
 * amount at that point. Relaunch() repeats the sequence over the same data to show what survives a
 * restart.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/Orvane.h"
#include "framework/gameplay/progression/Accessor.h"
#include "framework/gameplay/progression/PreferenceStoreExtension.h"
#include "framework/gameplay/progression/ResourcesManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "support/SaveStoreFixture.h"

namespace {

using OVGameplay::PreferenceStoreExtension;
using OVGameplay::ResourcesManager;
using OVGameplay::SimpleBank;

constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

// The events are static and outlive any one runtime, so the fixture itself is the key under which
// its listeners are added and removed.
class Bank : public testsupport::SaveStoreFixture {
protected:
    // The listeners go in before any runtime exists, so the announcement a manager makes while
    // starting is recorded too.
    void SetUp() override {
        RestartWithHub();
        SimpleBank::MoneyValueChanged.Add(this, [this](int64_t v) { events.push_back(v); });
        ResourcesManager::ResourceValueChanged.Add(this, [this](const std::string& id, int64_t v) {
            resourceEvents.push_back(id + "=" + std::to_string(v));
        });
    }
    // The runtime goes first, while the store and the listeners are still in place. The listeners
    // capture this fixture, so they must be gone before it is destroyed, or a later test's event
    // would call into a dead object.
    void TearDown() override {
        runtime.reset();
        SimpleBank::MoneyValueChanged.Remove(this);
        ResourcesManager::ResourceValueChanged.Remove(this);
        SaveStoreFixture::TearDown();
    }
    // A new run of the game over the same data folder.
    void Relaunch() {
        runtime.reset();
        // Saved after the old runtime has ended and before the restart, so the new run reads what
        // the old one left behind.
        store->Save();
        RestartWithHub();
        runtime = std::make_unique<engine::Runtime>();
        // Cleared before any manager is asked for, so a test that calls Instance() next sees
        // exactly what loading announces.
        events.clear();
        resourceEvents.clear();
    }
    // Starts a bank that already holds `money`. The amount is written to the store before
    // Instance() is called, so it arrives by the loading path and not through OverrideMoney. The
    // event raised by loading is dropped, which leaves `events` with only what the test does next.
    SimpleBank& StartBank(int64_t money) {
        Orvane::SetLong(SimpleBank::KEY_MONEY, money);
        runtime = std::make_unique<engine::Runtime>();
        SimpleBank& bank = *SimpleBank::Instance();
        events.clear();
        return bank;
    }
    // Reuses a runtime that is already there, so a test can have the bank and the resources side
    // by side in one run.
    ResourcesManager& StartResources() {
        if (!runtime) runtime = std::make_unique<engine::Runtime>();
        return *ResourcesManager::Instance();
    }

    std::unique_ptr<engine::Runtime> runtime;
    std::vector<int64_t> events;
    std::vector<std::string> resourceEvents;
};

// Zero is announced although nothing was stored, so a listener gets a first value on a fresh
// install as well.
TEST_F(Bank, FreshInstallHoldsNothingAndSaysSoOnce) {
    runtime = std::make_unique<engine::Runtime>();
    SimpleBank& bank = *SimpleBank::Instance();
    EXPECT_EQ(bank.Money(), 0);
    EXPECT_EQ(events, std::vector<int64_t>{0});
}

// One row per rule. Sums are held at the 64-bit limits: MAX - 5 plus 10 would pass the top by 5
// and gives MAX. Adding and overriding may leave a debt, but a purchase needs a cost of zero or
// more that the money covers, so -10 cannot even pay 0. A refused purchase leaves the money alone
// and raises no event, while a purchase of nothing succeeds and still raises one.
TEST_F(Bank, Operations) {
    enum Op { ADD, OVERRIDE, PURCHASE };
    const struct {
        const char* name;
        int64_t start;
        Op op;
        int64_t amount;
        bool result;  // purchases only
        int64_t money;
        bool changed;
    } cases[] = {
        {"add", 100, ADD, 50, true, 150, true},
        {"negative add goes below zero", 20, ADD, -50, true, -30, true},
        {"add saturates at the top", MAX - 5, ADD, 10, true, MAX, true},
        {"add saturates at the bottom", MIN + 5, ADD, -10, true, MIN, true},
        {"override", 100, OVERRIDE, -7, true, -7, true},
        {"purchase of all", 100, PURCHASE, 100, true, 0, true},
        {"purchase of one too many", 99, PURCHASE, 100, false, 99, false},
        {"purchase of nothing", 5, PURCHASE, 0, true, 5, true},
        {"negative cost is refused", 100, PURCHASE, -50, false, 100, false},
        {"the most negative cost is refused", 100, PURCHASE, MIN, false, 100, false},
        {"a cost above any bank", MAX - 1, PURCHASE, MAX, false, MAX - 1, false},
        {"a debt cannot buy", -10, PURCHASE, 0, false, -10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        SimpleBank& bank = StartBank(c.start);
        // Opened after the bank has started, so only messages from the operation itself are
        // counted.
        engine::LogCapture log;
        // Adding and overriding return nothing to compare; their rows expect true, which this
        // initial value supplies.
        bool result = true;
        switch (c.op) {
            case ADD: bank.AddMoney(c.amount, "test"); break;
            case OVERRIDE: bank.OverrideMoney(c.amount); break;
            case PURCHASE: result = bank.Purchase(c.amount); break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bank.Money(), c.money);
        EXPECT_EQ(Orvane::GetLong(SimpleBank::KEY_MONEY, -1), c.money);
        EXPECT_EQ(events, c.changed ? std::vector<int64_t>{c.money} : std::vector<int64_t>{});
        // Only a negative cost is an error in the log. Being too poor is an ordinary refusal and
        // stays silent.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.amount < 0 && c.op == PURCHASE ? 1 : 0);
    }
}

// A sum held at the limit is worth one warning, not one per coin added after it.
TEST_F(Bank, SumsHeldAtTheLimitAreReportedOnce) {
    engine::LogCapture log;
    SimpleBank& bank = StartBank(MAX - 1);
    bank.AddMoney(5, "");
    bank.AddMoney(5, "");
    // Moving away from the limit does not arm the warning again: the next sum is held at the
    // opposite end and the count stays at one.
    bank.OverrideMoney(MIN);
    bank.AddMoney(-1, "");
    EXPECT_EQ(bank.Money(), MIN);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "64-bit limit"));

    // The bank's warning does not use up those of the resources. Each resource has its own, so the
    // total goes from 1 to 3 however often the loop adds.
    ResourcesManager& resources = StartResources();
    resources.RegisterResource("gems");
    resources.RegisterResource("gold");
    resources.OverrideValue("gems", MAX);
    resources.OverrideValue("gold", MAX);
    for (int i = 0; i < 3; ++i) {
        resources.Add("gems", 1);
        resources.Add("gold", 1);
    }
    EXPECT_EQ(resources.GetResource("gems"), MAX);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3) << "one more for each resource";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'gold'"));
}

// CanAfford is the bare comparison: a negative cost is affordable, though a purchase at it is refused.
TEST_F(Bank, CanAffordComparesTheMoneyWithTheCost) {
    SimpleBank& bank = StartBank(100);
    EXPECT_TRUE(bank.CanAfford(100));
    EXPECT_TRUE(bank.CanAfford(0));
    EXPECT_FALSE(bank.CanAfford(101));
    EXPECT_TRUE(bank.CanAfford(-1));
    // With a debt the comparison is still signed: -10 is less than -9, but equal to -10.
    EXPECT_FALSE(StartBank(-10).CanAfford(-9));
    EXPECT_TRUE(StartBank(-10).CanAfford(-10));
}

// A listener may read the store from inside the event and must find the new amount there. The sum,
// 10 + 1,234,567,890,123, is beyond 32 bits, so a narrowing anywhere on the way to the store and
// back would show.
TEST_F(Bank, TheAmountIsStoredBeforeTheEventAndSurvivesARestart) {
    SimpleBank& bank = StartBank(10);
    SimpleBank::MoneyValueChanged.Add(&bank, [](int64_t v) { EXPECT_EQ(Orvane::GetLong(SimpleBank::KEY_MONEY, -1), v); });
    bank.AddMoney(1'234'567'890'123, "");
    // Removed before the relaunch, since the key is the address of a bank that belongs to the run
    // about to end.
    SimpleBank::MoneyValueChanged.Remove(&bank);
    Relaunch();
    // This first call in the new run loads the bank and raises the event checked below, so the two
    // checks cannot change places.
    EXPECT_EQ(SimpleBank::Instance()->Money(), 1'234'567'890'133);
    EXPECT_EQ(events, std::vector<int64_t>{1'234'567'890'133});
}

// Follows one resource through registration, purchase, refusal, saturation and restart. The value
// is kept as decimal text under "Resource_" plus the name, which lets it hold the full 64-bit
// range.
TEST_F(Bank, ResourcesBuyAddAndKeepTheirTextInThePreferenceStore) {
    ResourcesManager& resources = StartResources();
    resources.RegisterResource("gems");
    EXPECT_EQ(resourceEvents, std::vector<std::string>{"gems=0"});
    resources.OverrideValue("gems", 100);
    EXPECT_TRUE(resources.Purchase("gems", 30));
    EXPECT_EQ(resources.GetResource("gems"), 70);
    EXPECT_EQ(prefs->GetString("Resource_gems"), "70");
    EXPECT_EQ(resourceEvents.back(), "gems=70");

    EXPECT_FALSE(resources.Purchase("gems", 71));
    EXPECT_EQ(resources.GetResource("gems"), 70);
    EXPECT_TRUE(resources.CanAfford("gems", 70));
    EXPECT_FALSE(resources.CanAfford("gems", 71));

    {
        engine::LogCapture log;
        EXPECT_FALSE(resources.Purchase("gems", -5));
        // As with the bank, affording is a plain comparison, so -5 is affordable although buying
        // at -5 has just been refused.
        EXPECT_TRUE(resources.CanAfford("gems", -5));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "negative cost"));
    }
    EXPECT_EQ(resources.GetResource("gems"), 70);

    // 70 + MAX is held at MAX, and further down MIN + 1 - 2 is held at MIN. Both limits must also
    // come through as text.
    resources.Add("gems", MAX);
    EXPECT_EQ(resources.GetResource("gems"), MAX);
    EXPECT_EQ(prefs->GetString("Resource_gems"), "9223372036854775807");
    resources.OverrideValue("gems", MIN + 1);
    resources.Add("gems", -2);
    EXPECT_EQ(prefs->GetString("Resource_gems"), "-9223372036854775808");

    resources.OverrideValue("gems", 42);
    Relaunch();
    ResourcesManager& again = StartResources();
    // The stored 42 is seen after registering again in the new run; registration does not start
    // the resource at zero when a value is saved.
    again.RegisterResource("gems");
    EXPECT_EQ(again.GetResource("gems"), 42);
}

// Registering twice announces the current value again, so listeners that arrive with a reloaded
// scene can rely on the event.
TEST_F(Bank, ARegistrationRepeatedByASceneReloadKeepsTheValue) {
    ResourcesManager& resources = StartResources();
    resources.RegisterResource("wood");
    resources.Add("wood", 5);
    resourceEvents.clear();
    resources.RegisterResource("wood");
    EXPECT_EQ(resources.GetResource("wood"), 5);
    EXPECT_EQ(resourceEvents, std::vector<std::string>{"wood=5"});
}

// Every call that names an unknown resource throws, reads included, and the failed writes leave no
// key behind.
TEST_F(Bank, UnregisteredResourcesAreAProgrammingError) {
    ResourcesManager& resources = StartResources();
    EXPECT_THROW(resources.GetResource("nope"), std::out_of_range);
    EXPECT_THROW(resources.Add("nope", 1), std::out_of_range);
    EXPECT_THROW(resources.OverrideValue("nope", 1), std::out_of_range);
    EXPECT_THROW(resources.Purchase("nope", 1), std::out_of_range);
    EXPECT_FALSE(prefs->HasKey("Resource_nope"));
}

// The default stands in only for a missing or empty entry. Text that is present but is not a whole
// 64-bit number reads as 0, so "12abc" gives 0 and not 12 or 9. Surrounding spaces and a plus sign
// are accepted.
TEST_F(Bank, PreferenceLongsAndBools) {
    const struct {
        const char* stored;  // nullptr: no entry
        int64_t expected;
    } longs[] = {
        {nullptr, 9},
        {"", 9},
        {"12345678901234", 12345678901234},
        {"-42", -42},
        {" 42 ", 42},
        {"+42", 42},
        {"9223372036854775807", MAX},
        {"9223372036854775808", 0},  // out of range: not a number, not the default
        {"12abc", 0},
        {"abc", 0},
        {"4.5", 0},
    };
    for (const auto& c : longs) {
        prefs->DeleteKey("k");
        if (c.stored) prefs->SetString("k", c.stored);
        EXPECT_EQ(PreferenceStoreExtension::GetLong("k", 9), c.expected) << (c.stored ? c.stored : "(none)");
    }
    PreferenceStoreExtension::SetLong("k", MIN);
    EXPECT_EQ(prefs->GetString("k"), "-9223372036854775808");
    EXPECT_EQ(PreferenceStoreExtension::GetLong("k", 9), MIN);

    prefs->SetInt("b", 2);
    // A stored 2 is not true, and because the entry exists the default of true is not used either.
    EXPECT_FALSE(PreferenceStoreExtension::GetBool("b", true));
    EXPECT_TRUE(PreferenceStoreExtension::GetBool("missing", true));
    EXPECT_FALSE(PreferenceStoreExtension::GetBool("missing", false));
    PreferenceStoreExtension::SetBool("b", true);
    EXPECT_EQ(prefs->GetInt("b"), 1);
    EXPECT_TRUE(PreferenceStoreExtension::GetBool("b", false));
}

// With the services reset there is no store to reach: the write of 5 is dropped without an
// exception, and the read returns its own default, 3.
TEST(PreferenceStoreExtensionWithoutStore, ReadsDefaultsAndWritesNothing) {
    OVCore::ServiceHub::Reset();
    engine::Runtime runtime;
    PreferenceStoreExtension::SetLong("k", 5);
    EXPECT_EQ(PreferenceStoreExtension::GetLong("k", 3), 3);
    EXPECT_TRUE(PreferenceStoreExtension::GetBool("k", true));
}

// An accessor as a game would derive one, with its index in the plain preference store.
class ColourAccessor : public OVGameplay::Accessor<ColourAccessor, int> {
public:
    // Item i has the value i, so in the tests the item returned is also the index that was chosen.
    void Fill(int count) {
        std::vector<int> items;
        for (int i = 0; i < count; ++i) items.push_back(i);
        SetList(items.begin(), items.end());
    }
    using Accessor::Add;
    using Accessor::Remove;

protected:
    // The two parts are joined into the key "colour_index", under which the current index is
    // stored.
    std::string SetIndexSaveKey() override { return "colour_"; }
    std::string SetIndexSaveSubKey() override { return "index"; }
};

// Past the end, a loop with X = -1 wraps over the whole list: 9 of 4 items gives 9 % 4 = 1. With a
// positive X only the last X items repeat: for 10 items, X 3 and index 14, the overshoot is 4, 4 %
// 3 = 1, and the block starting at 7 gives 8. Negative indices give the first item when looping,
// and clamping holds a high index at the last.
TEST_F(Bank, AccessorIndexRules) {
    runtime = std::make_unique<engine::Runtime>();
    ColourAccessor& a = *ColourAccessor::Instance();
    const struct {
        int count;
        bool loop, clamp;
        int lastX, index, item;
    } cases[] = {
        {4, true, false, -1, 9, 1},
        {4, true, false, -1, -3, 0},
        {4, true, false, -1, 3, 3},
        {10, true, false, 3, 14, 8},
        {10, true, false, 3, 10, 7},
        {10, true, false, 3, 12, 9},
        {10, true, false, 3, 13, 7},
        {10, true, false, 1, 2'000'000'000, 9},  // no stepping one at a time
        {10, true, false, 10, 25, 5},
        {10, true, false, 3, -4, 0},
        {4, false, true, -1, 7, 3},
        {4, false, true, -1, 2, 2},
    };
    for (const auto& c : cases) {
        a.Fill(c.count);
        a.m_loop = c.loop;
        a.m_clamp = c.clamp;
        a.m_loopLastX = c.lastX;
        EXPECT_EQ(a.Get(c.index), c.item) << c.count << " items, X " << c.lastX << ", index " << c.index;
    }
}

// X must lie between 1 and the list's size, or be the -1 used above. A bad X throws only when an
// index runs past the end.
TEST_F(Bank, AccessorSettingsOutsideItsContractFailInsteadOfHanging) {
    runtime = std::make_unique<engine::Runtime>();
    ColourAccessor& a = *ColourAccessor::Instance();
    a.Fill(10);
    for (int x : {0, -2, 11}) {
        a.m_loopLastX = x;
        EXPECT_THROW(a.Get(10), std::invalid_argument) << x;
        EXPECT_EQ(a.Get(4), 4) << x;  // inside the list the repeat rule is never needed
    }
    a.m_loop = false;
    a.m_clamp = false;
    // With neither looping nor clamping, an index outside the list has no meaning and is refused
    // at both ends.
    EXPECT_THROW(a.Get(10), std::out_of_range);
    EXPECT_THROW(a.Get(-1), std::out_of_range);
    a.Fill(0);
    // EXPECT_THROW also accepts derived types, so these two checks would pass for an out_of_range
    // as well.
    EXPECT_THROW(a.Get(0), std::logic_error);
    EXPECT_THROW(a.GetRandom(), std::logic_error);
}

// The list goes from 0 1 2 to 0 1 2 7 8, then to 0 2 7 8, and ends as 0 2 7. Removing a list goes
// by value and ignores the 99 that is not there.
TEST_F(Bank, AccessorKeepsItsIndexAndListEdits) {
    runtime = std::make_unique<engine::Runtime>();
    ColourAccessor& a = *ColourAccessor::Instance();
    a.Fill(3);
    a.Add(std::vector<int>{7, 8});
    a.Remove(1);
    a.Remove(std::vector<int>{8, 99});
    a.m_loop = false;
    EXPECT_EQ(a.Get(0), 0);
    EXPECT_EQ(a.Get(1), 2);
    EXPECT_EQ(a.Get(2), 7);
    a.SetIndex(1);
    a.IncrementIndex(1);
    // Index 1 plus a step of 1 is stored at once as 2, and GetCurrent reads the item at that
    // position.
    EXPECT_EQ(prefs->GetInt("colour_index"), 2);
    EXPECT_EQ(a.GetCurrent(), 7);
    for (int i = 0; i < 20; ++i) {
        const int item = a.GetRandom();
        EXPECT_TRUE(item == 0 || item == 2 || item == 7) << item;
    }
}

}  // namespace
