// The loop around the levels: what a level pays, when it is paid, what the screens show, what the
// upgrades change, and the switch that turns it all off.
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/progression/CoinWidget.h"
#include "framework/gameplay/progression/CosmeticManager.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/ui/ScreenManager.h"
#include "framework/ui/UpgradeButton.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameplayEvents.h"
#include "framework/gameplay/progression/GameProgressManager.h"
#include "game/flow/KnifeUpgrades.h"
#include "game/knife/AutoplayBot.h"
#include "game/meta/EndPanelCoins.h"
#include "game/meta/ProgressionLoop.h"
#include "support/EconomyRig.h"
#include "support/PlainLevelLoop.h"
#include "support/TempDir.h"

namespace {

using OVGameplay::SimpleBank;
using OVGameplay::UpgradeManager;

// Checks what a level earns and how it is spent, first on the bare coin rule and then in whole
// games run frame by frame. The fixture tests let a bot win or lose a level and compare the end
// panel, the bank and the animated counter, which must agree on a single payment. Shopping is
// tested by setting the bank by hand and working out the expected price apart from the code that
// buys. The last tests play with the progression off, where the multipliers are 1, and register
// upgrade values far outside the usable range.
TEST(ProgressionLoop, WhatALevelPays) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        bool complete;
        int cuts;
        float effectiveFill;
        int64_t coins;
    } cases[] = {
        {"a cold win", true, 0, 0.f, 20},
        {"a win with cuts", true, 5, 0.f, 30},
        {"a win at full heat", true, 5, 1.f, 60},
        {"half heat rounds", true, 0, 0.5f, 35},
        {"heat past full counts as full", true, 0, 1.4f, 50},
        {"a burn that outweighs the fill pays no heat", true, 2, -0.6f, 24},
        {"an unmeasured heat pays none", true, 0, nan, 20},
        {"a loss pays a little", false, 0, 0.9f, 5},
        {"a loss with cuts", false, 7, 0.9f, 12},
        {"a negative count is none", false, -3, 0.f, 5},
    };
    // The heat bonus is added, not multiplied: a win gives 20, plus 2 for a cut, plus up to 30 for
    // heat. Half heat without cuts is 20 + 15 = 35, and five cuts at full heat are 20 + 10 + 30 =
    // 60. A loss gives 5 plus 1 for a cut whatever the heat, so seven cuts make 12. Heat is held
    // between 0 and 1, NaN counts as 0, and so does a negative cut count.
    for (const Case& c : cases) EXPECT_EQ(ProgressionLoop::CoinsFor(c.complete, c.cuts, c.effectiveFill), c.coins) << c.name;
}

// The game with the progression on, as the shipped config has it.
class Progression : public ::testing::Test {
protected:
    void SetUp() override {
        // The config instance is static and outlives a test, so it is cleared before the game
        // starts; otherwise one left by an earlier test could decide whether the progression is
        // on.
        GameplayConfig::SetInstance(nullptr);
        content::StartGame(rt);
        rt.RunFrames(3);
        ASSERT_TRUE(GameplayConfig::Progression()) << "on in the shipped config";
        loop = ProgressionLoop::InstanceIfExists();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests use loop
        // without checking it again.
        ASSERT_NE(loop, nullptr);
    }
    void TearDown() override { GameplayConfig::SetInstance(nullptr); }
    static engine::RuntimeOptions Options(const std::filesystem::path& data) {
        engine::RuntimeOptions o;
        o.dataDir = data;
        o.contentDir = content::ContentDir();
        return o;
    }
    // Looks only below the current screen, so a widget that lives on some other screen does not
    // count. Gives null when there is no screen or the screen has no such component.
    template <class T>
    T* OnScreen() {
        OVUserInterface::Screen* s = OVUserInterface::ScreenManager::Instance()->GetCurrentScreen();
        return s ? s->Owner().GetComponentInChildren<T>() : nullptr;
    }
    // The order of these members matters: rt is built from dir.Path(), and members are destroyed
    // in reverse, so the runtime is gone before its data folder is. loop is not owned and is valid
    // only while rt lives.
    testsupport::TempDir dir;
    engine::Runtime rt{Options(dir.Path())};
    ProgressionLoop* loop = nullptr;
};

TEST_F(Progression, AWonLevelPaysWhatItsPanelSaysOnceAndTheCounterCountsUpToIt) {
    AutoplayBot bot(rt, 1.f, 3);
    ASSERT_TRUE(bot.WaitForScreen("StartScreen", 200));
    ASSERT_NE(OnScreen<OVGameplay::CoinWidget>(), nullptr) << "the start screen shows the coins";
    int buttons = 0;
    // The true asks for inactive objects too; without it the hidden buttons would be missed. With
    // no screen the count stays 0 and the check below fails instead of dereferencing null.
    if (auto* s = OVUserInterface::ScreenManager::Instance()->GetCurrentScreen())
        for (auto* b : s->Owner().GetComponentsInChildren<OVGameplay::UpgradeButton>(true)) buttons += b != nullptr;
    EXPECT_EQ(buttons, 3) << "an upgrade button per upgrade (hidden until there are coins)";
    ASSERT_TRUE(bot.TapButton("PLAY Button"));
    ASSERT_TRUE(bot.WaitForScreen("GameScreen", 200));
    EXPECT_NE(OnScreen<OVGameplay::CoinWidget>(), nullptr) << "the HUD shows the coins";
    bot.Heat();
    ASSERT_TRUE(bot.TapButton("GO! Button"));
    ASSERT_TRUE(bot.WaitForScreen("LevelCompleteScreen", 3000));

    auto* panel = OnScreen<EndPanelCoins>();
    ASSERT_NE(panel, nullptr);
    auto* widget = OnScreen<OVGameplay::CoinWidget>();
    ASSERT_NE(widget, nullptr);
    // Copied before more frames run, so the text is what the panel showed on arrival. It can be
    // compared with the whole bank only because the temporary folder starts the game with no
    // coins.
    const std::string shown = panel->m_amount->m_text;
    rt.RunFrames(2);
    const int64_t paid = SimpleBank::Instance()->Money();
    EXPECT_EQ(shown, "+" + std::to_string(paid)) << "a fresh bank holds what the level paid";
    EXPECT_GE(paid, ProgressionLoop::COINS_WIN);
    EXPECT_EQ(paid, loop->LastLevelCoins());
    // Must be read before the long run of frames below, while the counter is still on its way up.
    EXPECT_LT(widget->FollowValue(), paid) << "the counter starts from the bank before the level";
    rt.RunFrames(120);
    EXPECT_EQ(widget->FollowValue(), paid) << "and counts up to it";

    // The end of the level has already settled it, so a second settlement returns 0 and leaves the
    // bank alone.
    EXPECT_EQ(loop->SettleLevel(true), 0) << "a level is paid once";
    EXPECT_EQ(SimpleBank::Instance()->Money(), paid);

    // The next level starts unpaid and uncut.
    ASSERT_TRUE(bot.TapButton("NEXT Button"));
    ASSERT_TRUE(bot.WaitForScreen("StartScreen", 2000));
    EXPECT_FALSE(loop->Settled());
    EXPECT_EQ(loop->CutsThisLevel(), 0);
}

TEST_F(Progression, ALostLevelPaysALittle) {
    AutoplayBot bot(rt, 0.f, 1);  // lingers and burns
    ASSERT_TRUE(bot.WaitForScreen("StartScreen", 200));
    ASSERT_TRUE(bot.TapButton("PLAY Button"));
    ASSERT_TRUE(bot.WaitForScreen("GameScreen", 200));
    bot.Heat();
    ASSERT_TRUE(bot.TapButton("GO! Button"));
    ASSERT_TRUE(bot.WaitForScreen("GameOverScreen", 3000));
    rt.RunFrames(2);
    const int64_t paid = SimpleBank::Instance()->Money();
    // The cut count is still that of the lost level, since it is reset only for the next one.
    // Passing 0 for the heat is fine because a loss ignores heat.
    EXPECT_EQ(paid, ProgressionLoop::CoinsFor(false, loop->CutsThisLevel(), 0.f));
    EXPECT_LT(paid, ProgressionLoop::COINS_WIN);
}

TEST_F(Progression, TheBotsShoppingBuysTheCheapestItCanAffordAndNeverOverdraws) {
    UpgradeManager* upgrades = UpgradeManager::Instance();
    for (const char* name : KnifeUpgrades::PLAYABLE) ASSERT_TRUE(upgrades->IsRegistered(name)) << name;
    SimpleBank* bank = SimpleBank::Instance();
    EXPECT_EQ(loop->BuyCheapest(), "") << "an empty bank buys nothing";

    // Works out the expected price independently of BuyCheapest, over upgrades below their cap and
    // looks for sale. It reads the live state on each call, so the answer can change after a
    // purchase. The int64 maximum means that nothing is left to buy.
    auto cheapestNow = [&] {
        int64_t cheapest = std::numeric_limits<int64_t>::max();
        for (const char* name : KnifeUpgrades::PLAYABLE)
            if (!upgrades->IsAtLevelCap(name)) cheapest = std::min(cheapest, upgrades->GetCost(name));
        for (const ProgressionLoop::Look& look : loop->m_looks)
            if (loop->StateOf(look.id) == ProgressionLoop::LookState::FOR_SALE) cheapest = std::min(cheapest, look.price);
        return cheapest;
    };
    // The three amounts probe the edge of affordability: one coin short must leave the bank
    // untouched, and the exact price must be enough and empty it.
    bank->OverrideMoney(cheapestNow() - 1);
    EXPECT_EQ(loop->BuyCheapest(), "") << "one coin short buys nothing";
    EXPECT_EQ(bank->Money(), cheapestNow() - 1);
    bank->OverrideMoney(cheapestNow());
    EXPECT_NE(loop->BuyCheapest(), "");
    EXPECT_EQ(bank->Money(), 0) << "the exact price leaves nothing";

    // Rich enough for anything: each buy is the cheapest at that moment, and the bank never goes below 0.
    bank->OverrideMoney(1000000);
    // The bound ends the test even if BuyCheapest were to go on buying; the cap checks after the
    // loop then show whether 200 rounds were enough.
    for (int i = 0; i < 200; ++i) {
        // Price and balance are both read before the purchase, because buying changes the balance
        // and may change which item is cheapest.
        const int64_t cheapest = cheapestNow();
        const int64_t money = bank->Money();
        const std::string name = loop->BuyCheapest();
        if (name.empty()) {
            // An empty name is right in two cases only: nothing is left to buy, or the cheapest
            // item costs more than the bank holds.
            EXPECT_TRUE(cheapest == std::numeric_limits<int64_t>::max() || cheapest > money);
            break;
        }
        EXPECT_EQ(money - bank->Money(), cheapest) << name;
        EXPECT_GE(bank->Money(), 0);
    }
    for (const char* name : KnifeUpgrades::PLAYABLE) EXPECT_TRUE(upgrades->IsAtLevelCap(name)) << name << " bought to its cap";
    for (const char* look : {"knife_gold", "knife_frost"})
        EXPECT_NE(loop->StateOf(look), ProgressionLoop::LookState::FOR_SALE) << look << " bought";
    EXPECT_GT(KnifeUpgrades::TorchPower(), 1.f);
    // Equality with the stored value also shows that the shipped top level lies inside the limits
    // TorchPower applies, so it is not clamped.
    EXPECT_FLOAT_EQ(KnifeUpgrades::TorchPower(), upgrades->GetValue(KnifeUpgrades::TORCH_POWER));
    EXPECT_GT(KnifeUpgrades::SteadyFlame(), 1.f);
}

TEST(ProgressionSwitch, OffIsThePlainLevelLoop) {
    // Declared before the runtime so that it is in place when StartGame builds the game, and is
    // destroyed after the runtime.
    testsupport::PlainLevelLoop plain;
    testsupport::TempDir dir;
    engine::RuntimeOptions o;
    o.dataDir = dir.Path();
    o.contentDir = content::ContentDir();
    engine::Runtime rt(o);
    content::StartGame(rt);
    rt.RunFrames(3);
    AutoplayBot bot(rt, 1.f, 3);
    // A whole level is played first, so that anything the progression would create at the level's
    // end has had its chance to appear.
    ASSERT_TRUE(bot.PlayLevel().has_value());
    EXPECT_EQ(ProgressionLoop::InstanceIfExists(), nullptr);
    EXPECT_EQ(SimpleBank::InstanceIfExists(), nullptr);
    EXPECT_EQ(rt.FindObjectOfType<OVGameplay::CoinWidget>(), nullptr);
    EXPECT_EQ(rt.FindObjectOfType<OVGameplay::UpgradeButton>(), nullptr);
    EXPECT_FLOAT_EQ(KnifeUpgrades::TorchPower(), 1.f);
    EXPECT_FLOAT_EQ(KnifeUpgrades::SteadyFlame(), 1.f);
}

using KnifeUpgradeValues = economytest::EconomyRig;

TEST_F(KnifeUpgradeValues, AnAuthoredValueOutOfRangeIsHeldToAUsableMultiplier) {
    UpgradeManager* upgrades = UpgradeManager::Instance();
    ASSERT_NE(upgrades, nullptr);
    // Splices the value in as the last JSON field and closes the object, so value must itself be
    // valid JSON text.
    auto asset = [](const char* value) {
        return OVGameplay::UpgradeData::FromJson(nlohmann::json::parse(
            std::string(R"({"type": "UpgradeData", "m_cost": {"initialValue": 1}, "m_value": )") + value + "}"));
    };
    upgrades->Register(KnifeUpgrades::TORCH_POWER, asset(R"({"initialValue": 1e30})"), 0);
    upgrades->Register(KnifeUpgrades::STEADY_FLAME, asset(R"({"initialValue": -2})"), 0);
    // The multipliers are held between 0.1 and 10: 1e30 comes back as 10 and -2 as 0.1, so a bad
    // asset can neither reverse an effect nor blow it up.
    EXPECT_FLOAT_EQ(KnifeUpgrades::TorchPower(), 10.f);
    EXPECT_FLOAT_EQ(KnifeUpgrades::SteadyFlame(), 0.1f);
}

}  // namespace

