/*
 * These tests fix the behaviour of the upgrade economy: cost and value curves, level caps, decay,
 * and the coins paid for time away. The first group drives UpgradeData alone, as a pure mapping
 * from level to number or text. The Upgrades fixture then runs the manager inside a started
 * runtime with a store, a clock that can be overridden and a bank. Offline earnings follow one
 * path through those tests: a time stamp is stored, the manager compares it with the clock, a
 * popup offers the amount, and its button pays the bank and moves the stamp. State kept in static
 * events and in the store outlives a manager, so order of setup and teardown matters.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/core/JsonSerializer.h"
#include "framework/core/Orvane.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "framework/gameplay/progression/ProjectUpgrades.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeData.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "support/EconomyRig.h"

namespace {

using economytest::NOW;
using OVGameplay::OfflineEarningsPopUp;
using OVGameplay::SimpleBank;
using OVGameplay::UpgradeCost;
using OVGameplay::UpgradeData;
using OVGameplay::UpgradeDecayData;
using OVGameplay::UpgradeLevelCap;
using OVGameplay::UpgradeManager;
using OVGameplay::UpgradeValue;

// In cost results this value has two meanings: a price too large for 64 bits is held here, and a
// price below zero is turned into it, so that such a level cannot be bought.
constexpr int64_t MAX = std::numeric_limits<int64_t>::max();

// With both flags false the curve is linear. A non-empty manual list replaces the curve, whatever
// the flags say.
UpgradeCost Cost(bool exponential, bool quadratic, int64_t initial, float increase, std::vector<float> manual = {}) {
    UpgradeCost c;
    c.exponential = exponential;
    c.quadratic = quadratic;
    c.initialValue = initial;
    c.increaseValue = increase;
    c.manualEntry = std::move(manual);
    return c;
}

// Same shape as the cost helper, but start and results are floats, so value curves are neither
// rounded nor truncated.
UpgradeValue Value(bool exponential, bool quadratic, float initial, float increase, std::vector<float> manual = {}) {
    UpgradeValue v;
    v.exponential = exponential;
    v.quadratic = quadratic;
    v.initialValue = initial;
    v.increaseValue = increase;
    v.manualEntry = std::move(manual);
    return v;
}

// The cost is fixed at 100 plus 10 a level, so tests that use this asset can expect 180 at level 8
// whatever value curve they pass in.
std::shared_ptr<UpgradeData> Asset(UpgradeValue value, UpgradeLevelCap cap = {}, std::optional<UpgradeDecayData> decay = {}) {
    auto data = std::make_shared<UpgradeData>();
    data->SetUpgradeCostObject(Cost(false, false, 100, 10.f));
    data->SetUpgradeValueObject(std::move(value));
    data->SetUpgradeLevelCapObject(cap);
    data->SetDecaySettings(decay);
    return data;
}

// The linear curve rounds its step once, with halves going to the even number, and then
// multiplies: 2.5 becomes 2, so level 100000 costs 100 + 2 * 100000 = 200100. The other curves
// truncate the finished price instead: 100 * 1.5^10 is about 5766.5 and gives 5766. Truncation
// comes before the check for a negative price, which is why a manual entry of -0.5 is free while
// -5 cannot be bought.
TEST(UpgradeData, CostCurves) {
    const struct {
        const char* name;
        UpgradeCost cost;
        std::vector<std::pair<int, int64_t>> levels;  // level → cost
    } cases[] = {
        {"linear: a step of 2.5 rounds to 2", Cost(false, false, 100, 2.5f), {{0, 100}, {1, 102}, {3, 106}, {10, 120}, {100000, 200100}}},
        {"linear: a step of 3.5 rounds to 4", Cost(false, false, 100, 3.5f), {{0, 100}, {1, 104}, {3, 112}}},
        {"linear past the 64-bit range", Cost(false, false, MAX - 10, 5.f), {{2, MAX}, {2'000'000'000, MAX}}},
        {"linear below zero cannot be bought", Cost(false, false, 10, -4.f), {{2, 2}, {3, MAX}, {50, MAX}}},
        {"a negative start cannot be bought", Cost(false, false, -5, 10.f), {{0, MAX}, {1, 5}}},
        {"linear down to exactly 0 is free", Cost(false, false, 8, -4.f), {{2, 0}}},
        {"exponential", Cost(true, false, 100, 1.5f), {{0, 100}, {1, 150}, {2, 225}, {10, 5766}}},
        {"exponential past the 64-bit range is the most there is", Cost(true, false, 100, 1.5f), {{100, MAX}, {5000, MAX}}},
        {"exponential to infinity", Cost(true, false, 1'000'000, 10.f), {{40, MAX}}},
        {"exponential wins over quadratic", Cost(true, true, 100, 1.5f), {{2, 225}}},
        {"exponential of a negative factor", Cost(true, false, 100, -2.f), {{1, MAX}, {2, 400}}},
        {"quadratic: 32.5 truncates", Cost(false, true, 10, 2.5f), {{0, 10}, {1, 12}, {3, 32}, {1000, 2500010}}},
        {"quadratic far past the range", Cost(false, true, 10, 1e30f), {{10, MAX}}},
        {"manual entries, the last repeated", Cost(true, false, 1, 2.f, {10.f, 20.f, 30.9f}), {{0, 10}, {1, 20}, {2, 30}, {5, 30}}},
        {"manual entries past the range, and below zero", Cost(false, false, 1, 2.f, {1e30f, -5.f}), {{0, MAX}, {1, MAX}}},
        {"a manual entry that truncates to 0 is free", Cost(false, false, 1, 2.f, {-0.5f}), {{0, 0}}},
        {"quadratic below zero", Cost(false, true, 10, -1.f), {{3, 1}, {4, MAX}}},
        {"negative levels count as level 0", Cost(false, false, 100, 5.f), {{-3, 100}}},
    };
    // A new asset for each row keeps anything remembered from one curve, such as a warning already
    // given, out of the next.
    for (const auto& c : cases) {
        UpgradeData data;
        data.SetUpgradeCostObject(c.cost);
        for (auto [level, cost] : c.levels) EXPECT_EQ(data.GetCost(level), cost) << c.name << ", level " << level;
    }
}

// Prices are asked for again and again, so the warning must come once per asset and not once per
// call.
TEST(UpgradeData, ACurveBelowZeroIsReportedOnceAndItsLevelsCannotBeBought) {
    engine::LogCapture log;
    UpgradeData data;
    data.SetName("Discount");
    // Level 0 costs 10 and level 1 would cost 10 - 20 = -10, so the curve is already below zero
    // after one step.
    data.SetUpgradeCostObject(Cost(false, false, 10, -20.f));
    EXPECT_EQ(data.GetCost(0), 10);
    // Level 0 is still a valid price, so the warning waits until a level that is really below zero
    // is asked for.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // Level 1 appears twice and 7 is further down the curve, so both a repeated level and a new
    // one are shown to add no second warning.
    for (int level : {1, 2, 1, 7}) EXPECT_EQ(data.GetCost(level), MAX) << level;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Discount'"));
}

// The two kinds of cap do different jobs. An internal cap holds the level used for the value but
// does not count as a limit on buying; a buying cap stops purchases but leaves the value curve
// alone.
TEST(UpgradeData, ValueCurvesAndCaps) {
    // The second flag is what makes the cap internal. With a linear value of 1 + level, level 8 is
    // read as level 5 and gives 6 when the cap is applied, and 9 when it is not.
    const UpgradeLevelCap internalCap{true, true, 5};
    const UpgradeLevelCap cap{true, false, 5};
    const struct {
        const char* name;
        UpgradeValue value;
        UpgradeLevelCap cap;
        // The manual row holds three entries under a cap of 5, so level 5 lies past the list and
        // repeats the last entry, 4, with or without the cap.
        std::vector<std::pair<int, float>> capped;    // GetValue(level, true)
        std::vector<std::pair<int, float>> uncapped;  // GetValue(level, false)
    } cases[] = {
        {"linear", Value(false, false, 1.f, 0.5f), {}, {{0, 1.f}, {1, 1.5f}, {5, 3.5f}, {100, 51.f}}, {{100, 51.f}}},
        {"linear, internal cap", Value(false, false, 1.f, 1.f), internalCap, {{0, 1.f}, {5, 6.f}, {8, 6.f}, {1000, 6.f}}, {{8, 9.f}}},
        {"linear, buying cap", Value(false, false, 1.f, 1.f), cap, {{5, 6.f}, {8, 9.f}}, {{8, 9.f}}},
        {"exponential", Value(true, false, 2.f, 1.5f), internalCap, {{0, 2.f}, {1, 3.f}, {5, 15.1875f}, {9, 15.1875f}}, {{2, 4.5f}}},
        {"quadratic", Value(false, true, 1.f, 0.5f), internalCap, {{0, 1.f}, {1, 1.5f}, {5, 13.5f}, {50, 13.5f}}, {{10, 51.f}}},
        {"manual", Value(false, false, 0.f, 0.f, {1.f, 2.f, 4.f}), internalCap, {{0, 1.f}, {2, 4.f}, {5, 4.f}, {99, 4.f}}, {{99, 4.f}}},
    };
    for (const auto& c : cases) {
        UpgradeData data;
        data.SetUpgradeValueObject(c.value);
        data.SetUpgradeLevelCapObject(c.cap);
        for (auto [level, v] : c.capped) EXPECT_FLOAT_EQ(data.GetValue(level, true), v) << c.name << ", level " << level;
        for (auto [level, v] : c.uncapped) EXPECT_FLOAT_EQ(data.GetValue(level, false), v) << c.name << ", level " << level;
    }
    UpgradeData buying;
    buying.SetUpgradeLevelCapObject(cap);
    UpgradeData internal;
    internal.SetUpgradeLevelCapObject(internalCap);
    // The levels sit on both sides of the limit: 4 can still be upgraded, while 5 itself already
    // counts as capped.
    for (int level : {0, 4, 5, 6, 100}) {
        EXPECT_EQ(buying.IsAtLevelCap(level), level >= 5) << level;
        EXPECT_FALSE(internal.IsAtLevelCap(level)) << level;
    }
}

// The number format passed by the caller shapes the digits, and the asset's own format string puts
// the text around them at {0}. Until one is set, costs get a leading $ and values a trailing s.
TEST(UpgradeData, TextsUseTheAssetFormats) {
    UpgradeData data;
    data.SetUpgradeCostObject(Cost(false, false, 1234, 0.f));
    data.SetUpgradeValueObject(Value(false, false, 2.5f, 0.f));
    EXPECT_EQ(data.GetCostFormatted(0, "#,##0"), "$1,234");
    EXPECT_EQ(data.GetCostFormatted(0, "n2"), "$1,234.00");
    EXPECT_EQ(data.GetValueFormatted(0), "2.5s");
    data.SetCostFormatString("{0} coins");
    data.SetBenefitFormatString("x{0}");
    EXPECT_EQ(data.GetCostFormatted(0, ""), "1234 coins");
    EXPECT_EQ(data.GetValueFormatted(0), "x2.5");
}

// Keys left out of the JSON keep their defaults, so an asset file needs to name just what differs.
TEST(UpgradeData, ReadsItsJsonForm) {
    const auto data = UpgradeData::FromJson(nlohmann::json::parse(R"({
        "type": "UpgradeData", "m_name": "Speed", "m_order": 2, "m_costFormat": "{0}c",
        "m_cost": {"exponential": true, "initialValue": 100, "increaseValue": 1.5, "attemptsWhilstAvailableBeforeUpgradeHint": 3,
                   "forceUpgradeOnHint": true},
        "m_value": {"initialValue": 1, "increaseValue": 0.5},
        "m_levelCap": {"isCapped": true, "maxLevel": 4},
        "m_decayData": {"enabled": true, "minValue": 1, "maxValue": 10, "decay": 0.5}})"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetName(), "Speed");
    EXPECT_EQ(data->GetOrder(), 2);
    // The exponential flag has to be read for this to hold: 100 * 1.5^2 = 225, where a linear
    // curve with the same numbers would give 104.
    EXPECT_EQ(data->GetCost(2), 225);
    EXPECT_EQ(data->GetCostFormatted(2, "#,##0"), "225c");
    // Level 3 lies below the cap of 4, so the cap plays no part: 1 + 3 * 0.5 = 2.5.
    EXPECT_FLOAT_EQ(data->GetValue(3, true), 2.5f);
    EXPECT_TRUE(data->IsAtLevelCap(4));
    EXPECT_TRUE(data->CanDecay());
    EXPECT_FLOAT_EQ(data->GetDecayValue(), 0.5f);
    EXPECT_EQ(data->GetAttemptsWhilstAvailableBeforeUpgradeHint(), 3);
    EXPECT_TRUE(data->GetForceUpgradeOnHint());

    // An object without a type is accepted, and so is one with no fields at all. The -1 defaults
    // for order and hint attempts mark them as not set.
    const auto defaults = UpgradeData::FromJson(nlohmann::json::object());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->GetName(), "override me");
    EXPECT_EQ(defaults->GetOrder(), -1);
    EXPECT_FALSE(defaults->CanDecay());
    EXPECT_EQ(defaults->GetAttemptsWhilstAvailableBeforeUpgradeHint(), -1);

    // A foreign type and a field of the wrong kind each give back null and log one error. The
    // caller gets no exception and no half-filled asset.
    engine::LogCapture log;
    EXPECT_FALSE(UpgradeData::FromJson(nlohmann::json::parse(R"({"type": "GameplayConfig"})")));
    EXPECT_FALSE(UpgradeData::FromJson(nlohmann::json::parse(R"({"m_cost": {"initialValue": "lots"}})")));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

// Fixture for tests that need a live manager. The rig starts and stops the runtime, and this class
// adds shortcuts for the manager and its stored time stamp.
class Upgrades : public economytest::EconomyRig {
protected:
    // These events are static and some tests add handlers that capture locals by reference.
    // Handlers left behind would be called by a later test with references to variables that no
    // longer exist.
    void TearDown() override {
        UpgradeManager::UpgradeUpgraded.Clear();
        UpgradeManager::Configured.Clear();
        EconomyRig::TearDown();
    }
    // Fetch the manager again after a restart instead of keeping the old reference, since the
    // instance belongs to the running game.
    UpgradeManager& Manager() { return *UpgradeManager::Instance(); }
    // Registers offline earnings at `perMinute` coins a minute and configures the manager.
    UpgradeManager& Offline(float perMinute) {
        // The check for time away has run by the time this returns, so a test must store its stamp
        // and set the clock before calling it.
        UpgradeManager& m = Manager();
        m.RegisterOfflineEarnings(ProjectUpgrades::OFFLINE_EARNINGS, Asset(Value(false, false, perMinute, 0.f)), 0);
        m.Configure(false);
        return m;
    }
    // -1 means that no stamp is stored.
    int64_t Stamp() { return Orvane::GetLong(UpgradeManager::KEY_TIME_STAMP, -1); }
};

// The asset's linear value is 1 + level and its internal cap is 5, so at level 8 the manager's
// value is 6 while the text shows 9.
TEST_F(Upgrades, ManagerValuesApplyTheInternalCapAndTheTextShowsTheCurve) {
    UpgradeManager& m = Manager();
    m.Register(ProjectUpgrades::UPGRADE_EXAMPLE0, Asset(Value(false, false, 1.f, 1.f), {true, true, 5}), 8);
    EXPECT_EQ(m.GetLevel(ProjectUpgrades::UPGRADE_EXAMPLE0), 8);
    EXPECT_FLOAT_EQ(m.GetValue(ProjectUpgrades::UPGRADE_EXAMPLE0), 6.f);
    EXPECT_FLOAT_EQ(m.GetValue(ProjectUpgrades::UPGRADE_EXAMPLE0, 2), 3.f);
    // The value text is the asset's, at the current level, without the cap.
    EXPECT_EQ(m.GetValueFormatted(ProjectUpgrades::UPGRADE_EXAMPLE0), "9s");
    EXPECT_EQ(m.GetValueFormatted(ProjectUpgrades::UPGRADE_EXAMPLE0, 2), "3s");
    // An internal cap does not block buying, even at level 8 of 5.
    EXPECT_FALSE(m.IsAtLevelCap(ProjectUpgrades::UPGRADE_EXAMPLE0));
    EXPECT_EQ(m.GetCost(ProjectUpgrades::UPGRADE_EXAMPLE0), 180);
    // A negative level given to the manager means the current level, so this is 100 + 8 * 10 =
    // 180. The asset itself would read it as level 0 and answer 100.
    EXPECT_EQ(m.GetCost(ProjectUpgrades::UPGRADE_EXAMPLE0, -5), 180);
    EXPECT_EQ(m.GetCostFormatted(ProjectUpgrades::UPGRADE_EXAMPLE0, 0, "#,##0"), "$100");
}

// Decay is added up and taken from the curve's value until that value reaches the minimum. From 3
// with a minimum of 1 there is room for 2, which is four steps of 0.5; the last two calls change
// nothing.
TEST_F(Upgrades, DecayStepsUntilTheMinimumAndTheValueFollows) {
    UpgradeManager& m = Manager();
    const std::string name = ProjectUpgrades::UPGRADE_EXAMPLE1;
    m.Register(name, Asset(Value(false, false, 3.f, 0.f), {}, UpgradeDecayData{1.f, 10.f, true, 0.5f}), 0);
    std::vector<float> decays, values;
    for (int i = 0; i < 6; ++i) {
        m.TryDecay(name);
        decays.push_back(m.GetDecay(name));
        values.push_back(m.GetValue(name));
    }
    // Exact comparison of floats works here because multiples of 0.5 have an exact binary form. A
    // step such as 0.1 would need a tolerance.
    EXPECT_EQ(decays, (std::vector<float>{0.5f, 1.f, 1.5f, 2.f, 2.f, 2.f}));
    EXPECT_EQ(values, (std::vector<float>{2.5f, 2.f, 1.5f, 1.f, 1.f, 1.f}));
    EXPECT_EQ(m.GetValueFormatted(name), "3s") << "the value text leaves the decay out";
    // Flushed at once: a crash right after does not give the decay back.
    Stop();
    Start();
    // Read straight from the store, under the upgrade's name, because nothing has been registered
    // since the restart.
    EXPECT_FLOAT_EQ(Orvane::GetFloat(UpgradeManager::KEY_DECAY, 0.f, name), 2.f);
}

// The range holds even before any decay: 50 is brought down to the maximum of 10. A negative step
// would move away from the minimum for ever, so it is ignored, and disabled settings leave the
// value untouched.
TEST_F(Upgrades, DecayIsClampedToItsRangeAndIgnoresSettingsThatCouldNeverEnd) {
    UpgradeManager& m = Manager();
    m.Register("high", Asset(Value(false, false, 50.f, 0.f), {}, UpgradeDecayData{1.f, 10.f, true, 0.5f}), 0);
    EXPECT_FLOAT_EQ(m.GetValue("high"), 10.f);
    m.Register("stuck", Asset(Value(false, false, 5.f, 0.f), {}, UpgradeDecayData{1.f, 10.f, true, -1.f}), 0);
    m.TryDecay("stuck");
    EXPECT_FLOAT_EQ(m.GetDecay("stuck"), 0.f);
    m.Register("off", Asset(Value(false, false, 5.f, 0.f), {}, UpgradeDecayData{1.f, 10.f, false, 1.f}), 0);
    m.TryDecay("off");
    EXPECT_FLOAT_EQ(m.GetValue("off"), 5.f);
}

TEST_F(Upgrades, UpgradingStoresTheLevelBeforeTheEvent) {
    UpgradeManager& m = Manager();
    m.Register("a", Asset(Value(false, false, 1.f, 1.f)), 2);
    std::vector<std::string> raised;
    // The handler reads the store, not the manager, to prove that level 3 is already written when
    // listeners run. A listener may therefore rely on the stored level.
    UpgradeManager::UpgradeUpgraded.Add(this, [&](const std::string& name) {
        raised.push_back(name);
        EXPECT_EQ(Orvane::GetInt(UpgradeManager::KEY_LEVEL, -1, "a"), 3);
    });
    m.Upgrade("a");
    EXPECT_EQ(raised, std::vector<std::string>{"a"});
    EXPECT_EQ(m.GetLevel("a"), 3);
    EXPECT_EQ(m.GetLastUpgradeType(), "a");
    // A name that is not the last upgrade leaves the record as it is; the matching name clears it.
    m.LastUpgradePurchasedForVideo("b");
    EXPECT_EQ(m.GetLastUpgradeType(), "a");
    m.LastUpgradePurchasedForVideo("a");
    EXPECT_EQ(m.GetLastUpgradeType(), "");
}

// Registering a name again swaps in the new asset but keeps the progress: the level passed in is a
// starting value and does not overwrite the level reached.
TEST_F(Upgrades, ARepeatedRegistrationKeepsWorkingAndUnknownNamesAreAProgrammingError) {
    UpgradeManager& m = Manager();
    m.Register("a", Asset(Value(false, false, 1.f, 1.f)), 0);
    m.Register("b", Asset(Value(false, false, 1.f, 1.f)), 0);
    m.Upgrade("a");
    m.SetUpgradeHintActive("a", true);
    // What a scene reload does: the game's registration runs again.
    m.Register("a", Asset(Value(false, false, 10.f, 1.f)), 0);
    EXPECT_EQ(m.GetLevel("a"), 1);
    // Level 1 on the new curve: 10 + 1 * 1 = 11. The old asset would have given 2.
    EXPECT_FLOAT_EQ(m.GetValue("a"), 11.f);
    EXPECT_TRUE(m.IsUpgradeHintActive("a"));
    EXPECT_FALSE(m.AreAllHintsActive());
    m.SetUpgradeHintActive("b", true);
    EXPECT_TRUE(m.AreAllHintsActive());

    // An unknown name throws instead of returning a default, so a misspelt name shows up at the
    // first call.
    EXPECT_THROW(m.GetLevel("nope"), std::out_of_range);
    EXPECT_THROW(m.GetCost("nope"), std::out_of_range);
    EXPECT_THROW(m.Upgrade("nope"), std::out_of_range);
    EXPECT_THROW(m.Register("c", nullptr, 0), std::invalid_argument);
}

// With nothing registered there is no upgrade whose hint is off, so the answer is true. Callers
// that need at least one upgrade must check that themselves.
TEST_F(Upgrades, NoUpgradesMeansEveryHintIsOn) { EXPECT_TRUE(Manager().AreAllHintsActive()); }

// The amount is whole minutes away times the rate rounded to whole coins, halves to even. Exactly
// 60 s pays nothing and 61 s pays one minute; time is held at 7200 s. So 2 h at 10.5 is 120 * 10 =
// 1200, and ten minutes at 3.5 is 10 * 4 = 40.
TEST_F(Upgrades, OfflineEarningsByTimeAway) {
    const struct {
        const char* name;
        int64_t stamp;  // seconds before NOW; nullopt-like: INT64_MIN for no stamp
        float perMinute;
        int64_t paid;  // 0: no popup
    } cases[] = {
        {"59 s", 59, 10.f, 0},
        {"exactly 60 s", 60, 10.f, 0},
        {"61 s: one minute", 61, 10.f, 10},
        {"119 s: still one minute", 119, 10.f, 10},
        {"2 h", 7200, 10.5f, 1200},
        {"10 h: held at 2 h", 36000, 10.f, 1200},
        {"2.5 a minute pays 2", 600, 2.5f, 20},
        {"3.5 a minute pays 4", 600, 3.5f, 40},
        {"the clock set back", -3600, 10.f, 0},
        {"no earnings a minute", 3600, 0.f, 0},
        {"below half a coin a minute", 3600, 0.49f, 0},
        {"negative earnings", 3600, -2.5f, 0},
        {"not a number", 3600, std::numeric_limits<float>::quiet_NaN(), 0},
        {"no stamp yet (fresh install)", std::numeric_limits<int64_t>::min(), 10.f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new run and an emptied store. The stamp goes in after the wipe
        // and before the earnings are registered, or the check would not see it.
        Stop();
        Start();
        store->DeleteAll();
        // The marker for no stamp must not reach the subtraction, where taking it from the present
        // time would overflow.
        if (c.stamp != std::numeric_limits<int64_t>::min()) Orvane::SetLong(UpgradeManager::KEY_TIME_STAMP, NOW - c.stamp);
        const int64_t stampBefore = Stamp();
        engine::LogCapture log;
        Offline(c.perMinute);
        OfflineEarningsPopUp* popup = OpenPopUp();
        EXPECT_EQ(popup != nullptr, c.paid > 0);
        EXPECT_EQ(OfflineEarningsPopUp::IsShowing(), c.paid > 0);
        EXPECT_EQ(Stamp(), stampBefore);  // the check writes nothing
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        if (!popup) continue;
        EXPECT_EQ(popup->GetAmount(), c.paid);
        SimpleBank& bank = *SimpleBank::Instance();
        // Starting from 5 shows that the payment is added to the balance and does not replace it.
        bank.OverrideMoney(5);
        popup->OnContinueButtonPressed();
        popup->OnContinueButtonPressed();  // a second press pays nothing more
        EXPECT_EQ(bank.Money(), 5 + c.paid);
        // The stamp moves when the earnings are collected. Until then the same time away can still
        // be offered again.
        EXPECT_EQ(Stamp(), NOW);
        // The popup is looked for after a step of the runtime, which gives its removal time to
        // happen; the pointer must not be used from here on.
        runtime->Step();
        EXPECT_FALSE(OpenPopUp());
        EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
    }
}

// Three hours are held at two and the rate of 10.5 rounds to 10, so the label reads 120 * 10 =
// 1200 with its thousands separator.
TEST_F(Upgrades, TheLabelShowsTheSymbolAndTheFormattedAmount) {
    Orvane::SetLong(UpgradeManager::KEY_TIME_STAMP, NOW - 3 * 3600);
    Offline(10.5f);
    ASSERT_TRUE(OpenPopUp());
    EXPECT_EQ(OpenPopUp()->m_amountUI->GetText(), "$1,200");
    // A rate far past the 64-bit range is held at the largest amount instead of wrapping round to
    // a negative one.
    EXPECT_EQ(UpgradeManager::OfflineEarningsAmount(7200, 1e30f), MAX);
}

TEST_F(Upgrades, EarningsWithNothingToShowThemAreReported) {
    // The popup opens through this event. With no listener left, the earnings can only be reported
    // in the log.
    UpgradeManager::OfflineEarningsEarned.Clear();
    Orvane::SetLong(UpgradeManager::KEY_TIME_STAMP, NOW - 600);
    engine::LogCapture log;
    Offline(1.f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "nothing shows them"));
    EXPECT_FALSE(OpenPopUp());
}

// The stamp is written as 64-bit text (an int would stop in 2038); one stored as an int, as an
// older save or a hand edit holds it, is read the same way, and one that is no time pays nothing.
TEST_F(Upgrades, TheStampIsReadInEveryFormItIsFoundIn) {
    const struct {
        OVCore::Utils::JsonValue stored;
        int64_t paid;
    } cases[] = {
        {OVCore::Utils::JsonValue(static_cast<int32_t>(NOW - 600)), 10},
        {OVCore::Utils::JsonValue(std::to_string(NOW - 600)), 10},
        {OVCore::Utils::JsonValue(static_cast<double>(NOW - 600)), 10},
        {OVCore::Utils::JsonValue("yesterday"), 0},
        {OVCore::Utils::JsonValue(0.5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OVCore::Utils::JsonSerializer::JsonEncode(c.stored).value_or("?"));
        Stop();
        Start();
        store->DeleteAll();
        // Written into the bucket directly, because SetLong would turn every row into the same
        // text form.
        store->GetBucketForKey(UpgradeManager::KEY_TIME_STAMP)->SetValue(UpgradeManager::KEY_TIME_STAMP, c.stored);
        engine::LogCapture log;
        Offline(1.f);
        OfflineEarningsPopUp* popup = OpenPopUp();
        EXPECT_EQ(popup ? popup->GetAmount() : 0, c.paid);
        // The warning and the payment exclude each other: a stamp that can be read pays without
        // noise, and one that cannot names its key in the log.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "while_away_time_stamp"), c.paid == 0);
        if (popup) popup->OnContinueButtonPressed();
    }
}

TEST_F(Upgrades, TimesPast2038AreWholeSeconds) {
    // 2^32 does not fit in 32 bits, where it would be cut to 0. A float would fail too: it holds
    // steps of 256 just below this value, so 600 s away would become 512 s and pay 8 instead of
    // 10.
    const int64_t after2038 = int64_t{1} << 32;  // 2106
    engine::Clock::SetOverrideSeconds(after2038);
    Orvane::SetLong(UpgradeManager::KEY_TIME_STAMP, after2038 - 600);
    Offline(1.f);
    ASSERT_TRUE(OpenPopUp());
    EXPECT_EQ(OpenPopUp()->GetAmount(), 10);
    OpenPopUp()->OnContinueButtonPressed();
    EXPECT_EQ(Stamp(), after2038);
}

// Going to the background stores the time and coming back compares it with the clock. Both do
// nothing until Configure has been called.
TEST_F(Upgrades, PauseStampsAndResumeChecks) {
    UpgradeManager& m = Manager();
    m.RegisterOfflineEarnings(ProjectUpgrades::OFFLINE_EARNINGS, Asset(Value(false, false, 1.f, 0.f)), 0);
    Pause(true);  // not configured yet: the relay is ignored
    EXPECT_EQ(Stamp(), -1);
    m.Configure(false);
    Pause(true);
    EXPECT_EQ(Stamp(), NOW);
    // 1800 s are 30 minutes, at one coin a minute.
    engine::Clock::SetOverrideSeconds(NOW + 1800);
    Pause(false);
    ASSERT_TRUE(OpenPopUp());
    EXPECT_EQ(OpenPopUp()->GetAmount(), 30);
    // Back in the background and out again while it is open: still one popup.
    Pause(true);
    engine::Clock::SetOverrideSeconds(NOW + 4000);
    Pause(false);
    runtime->Step();
    // The second return is again well over a minute after its pause, so it is the open popup, and
    // not a lack of earnings, that keeps the count at one.
    EXPECT_EQ(runtime->FindObjectsOfType<OfflineEarningsPopUp>().size(), 1u);
}

// Without a stamp on quitting, the old one would count the hour of play as time away: 70 minutes
// at 10 coins make 700. With it, only the last ten minutes are paid, which is 100.
TEST_F(Upgrades, QuittingStampsTheTimeSoPlayIsNotPaidAsTimeAway) {
    Orvane::SetLong(UpgradeManager::KEY_TIME_STAMP, NOW);
    Offline(10.f);
    // An hour of play, then the window is closed (a quit without a pause), then ten minutes away.
    engine::Clock::SetOverrideSeconds(NOW + 3600);
    Relaunch();
    engine::Clock::SetOverrideSeconds(NOW + 3600 + 600);
    Offline(10.f);
    ASSERT_TRUE(OpenPopUp());
    EXPECT_EQ(OpenPopUp()->GetAmount(), 100);
}

TEST_F(Upgrades, ThePopUpIgnoresBackAndAnyOtherEndingLetsTheNextOneOpen) {
    Orvane::SetLong(UpgradeManager::KEY_TIME_STAMP, NOW - 600);
    UpgradeManager& m = Offline(1.f);
    ASSERT_TRUE(OpenPopUp());
    // Back must neither close the popup nor pay, so the player can leave it only through its
    // button.
    PressBack();
    ASSERT_TRUE(OpenPopUp());
    EXPECT_EQ(SimpleBank::Instance()->Money(), 0);

    // Closed some other way (here: destroyed): nothing paid, but offline earnings still work.
    runtime->Destroy(&OpenPopUp()->Owner());
    runtime->Step();
    // The showing state has to clear however the popup ends. If it stayed set after a destroy,
    // later checks would find a popup that is no longer there.
    EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
    m.CheckOfflineEarnings();
    ASSERT_TRUE(OpenPopUp());
    // Nothing was collected, so the stamp did not move and the same ten minutes are offered again.
    EXPECT_EQ(OpenPopUp()->GetAmount(), 10);
}

// Level, decay and money all have to come back from the store after a relaunch, though the game
// registers its upgrades as if new.
TEST_F(Upgrades, ConfigureRaisesConfiguredAndTheSettingsSurviveARestart) {
    int configured = 0;
    UpgradeManager::Configured.Add(this, [&] { ++configured; });
    UpgradeManager& m = Manager();
    m.Register("a", Asset(Value(false, false, 3.f, 0.f), {}, UpgradeDecayData{1.f, 10.f, true, 0.5f}), 0);
    m.Configure(true);
    EXPECT_EQ(configured, 1);
    EXPECT_TRUE(m.Localised());
    m.Upgrade("a");
    m.Upgrade("a");
    m.TryDecay("a");
    // An amount beyond the 32-bit range, so storing the balance in anything narrower than 64 bits
    // would show up after the restart.
    SimpleBank::Instance()->AddMoney(1'000'000'000'000, "test");
    Relaunch();
    UpgradeManager& again = Manager();
    // The starting level of 0 gives way to the stored 2, and the one stored decay step applies
    // again: 3 - 0.5 = 2.5.
    again.Register("a", Asset(Value(false, false, 3.f, 0.f), {}, UpgradeDecayData{1.f, 10.f, true, 0.5f}), 0);
    EXPECT_EQ(again.GetLevel("a"), 2);
    EXPECT_FLOAT_EQ(again.GetValue("a"), 2.5f);
    EXPECT_EQ(SimpleBank::Instance()->Money(), 1'000'000'000'000);
}

}  // namespace
