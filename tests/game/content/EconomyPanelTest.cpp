// The showcase's Economy panel as a user drives it: buttons pressed, the half-hour away paid by the
// popup, and the panel opened again (its upgrades and resource registered again) without errors.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "framework/core/Orvane.h"
#include "support/ShowcasePanelRig.h"
#include "support/TempDir.h"
#include "content/showcase/ShowcaseScene.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "framework/gameplay/progression/ProjectUpgrades.h"
#include "framework/gameplay/progression/SimpleBank.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "framework/ui/UpgradeButton.h"
#include "game/showcase/ShowcaseBoard.h"

namespace {

using OVGameplay::SimpleBank;
using OVGameplay::UpgradeManager;

// A fixed clock in seconds, so time away is an exact difference and not tied to the real time.
constexpr int64_t START = 1'800'000'000;

// Opens the Economy panel under a controlled clock and drives it by object name. With a data
// folder passed in, a second instance over the same folder acts as the next run of the game.
struct EconomyPanel {
    engine::LogCapture log;
    std::unique_ptr<engine::Runtime> rt;
    int index = -1;

    explicit EconomyPanel(const std::filesystem::path& dataDir = {}, int64_t now = START) {
        // Set before the panel opens, because time away is worked out from the clock during
        // opening.
        engine::Clock::SetOverrideSeconds(now);
        auto opened = testsupport::OpenShowcasePanel("Economy", dataDir);
        rt = std::move(opened.rt);
        index = opened.index;
    }
    ~EconomyPanel() {
        // The runtime goes first, while the fixed clock still holds, so anything it does on the
        // way down sees test time. The override is global and has to be lifted for the tests that
        // follow.
        rt.reset();
        engine::Clock::SetOverrideSeconds(std::nullopt);
    }
    // Takes the object's full name. A missing button fails the test but returns only from this
    // method, so the test's later lines still run.
    void Press(const std::string& name) {
        engine::SceneObject* o = rt->Find(name);
        ASSERT_NE(o, nullptr) << name;
        o->GetComponent<engine::ui::Button>()->Press();
        rt->Step();
    }
    OVGameplay::UpgradeButton* Upgrade(const std::string& type) {
        return rt->Find("UpgradeButton " + type)->GetComponent<OVGameplay::UpgradeButton>();
    }
};

TEST(EconomyPanel, CoinsBuyUpgradesUpToTheCapAndTimeAwayIsPaid) {
    EconomyPanel p;
    ASSERT_GE(p.index, 0);
    SimpleBank& bank = *SimpleBank::Instance();
    EXPECT_EQ(bank.Money(), 0);
    for (int i = 0; i < 4; ++i) p.Press("+100 coins Button");
    EXPECT_EQ(bank.Money(), 400);

    // The capped upgrade: 40, 55 and 100 coins, then its max look.
    for (int i = 0; i < 4; ++i) p.Press("UpgradeButton " + std::string(ProjectUpgrades::UPGRADE_EXAMPLE1));
    // Four presses but three levels: the last one meets the cap and must cost nothing.
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(ProjectUpgrades::UPGRADE_EXAMPLE1), 3);
    EXPECT_TRUE(UpgradeManager::Instance()->IsAtLevelCap(ProjectUpgrades::UPGRADE_EXAMPLE1));
    // 400 - 195 leaves 205, the balance the collected payout is added to below.
    EXPECT_EQ(bank.Money(), 400 - 40 - 55 - 100);
    EXPECT_FALSE(p.rt->Find("UpgradeButton " + std::string(ProjectUpgrades::UPGRADE_EXAMPLE1))
                     ->GetComponent<engine::ui::Button>()
                     ->IsInteractable());

    p.Press("Leave for 30 minutes Button");
    auto* popup = p.rt->FindObjectOfType<OVGameplay::OfflineEarningsPopUp>();
    ASSERT_NE(popup, nullptr);
    // 30 minutes for $300 is 10 a minute, the same rate as the 100 for ten minutes in the restart
    // test.
    EXPECT_EQ(popup->m_amountUI->GetText(), "$300");
    p.Press("Collect Button");
    EXPECT_EQ(bank.Money(), 205 + 300);
    // Gives the popup time to close after the payout.
    p.rt->RunFrames(60);
    EXPECT_EQ(p.rt->FindObjectOfType<OVGameplay::OfflineEarningsPopUp>(), nullptr);
    EXPECT_EQ(p.log.Count(engine::LogLevel::Error), 0);
}

TEST(EconomyPanel, OpeningThePanelAgainKeepsLevelsAndLogsNothing) {
    EconomyPanel p;
    p.Press("+100 coins Button");
    p.Press("UpgradeButton " + std::string(ProjectUpgrades::UPGRADE_EXAMPLE0));
    ShowcaseBoard& board = *p.rt->FindObjectOfType<ShowcaseBoard>();
    // Opening the current index again rebuilds the panel, so its upgrades are registered a second
    // time over existing levels.
    board.Open(p.index);
    p.rt->RunFrames(3);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(ProjectUpgrades::UPGRADE_EXAMPLE0), 1);
    // The price of the second level, so the button reads the kept level and not a fresh zero.
    EXPECT_EQ(p.Upgrade(ProjectUpgrades::UPGRADE_EXAMPLE0)->UpgradeCost(), 80);
    EXPECT_EQ(p.log.Count(engine::LogLevel::Error), 0);
}

TEST(EconomyPanel, WhatWasBoughtSurvivesARestartAndClosingTheWindowStampsTheTime) {
    testsupport::TempDir dir;
    {
        // Scoped so that this run is fully torn down before the next one opens the same folder.
        EconomyPanel p(dir.Path());
        p.Press("+100 coins Button");
        p.Press("UpgradeButton " + std::string(ProjectUpgrades::UPGRADE_EXAMPLE0));
        engine::Clock::SetOverrideSeconds(START + 3600);  // an hour of play
        p.rt->Quit();  // the window closed: a quit without a pause
    }
    {
        // Ten minutes later: paid for those ten minutes, not for the hour played.
        EconomyPanel p(dir.Path(), START + 3600 + 600);
        EXPECT_EQ(UpgradeManager::Instance()->GetLevel(ProjectUpgrades::UPGRADE_EXAMPLE0), 1);
        // The fallback of -1 tells a missing stamp from a wrong one.
        EXPECT_EQ(Orvane::GetLong(UpgradeManager::KEY_TIME_STAMP, -1), START + 3600);
        auto* popup = p.rt->FindObjectOfType<OVGameplay::OfflineEarningsPopUp>();
        ASSERT_NE(popup, nullptr);
        // 600 seconds at 10 a minute. Counting from the start of the first run would add another
        // 600 for the hour played.
        EXPECT_EQ(popup->GetAmount(), 100);
        // 100 earned less 50 for the upgrade; the popup's amount is not banked until it is
        // collected.
        EXPECT_EQ(SimpleBank::Instance()->Money(), 50);
        EXPECT_EQ(p.log.Count(engine::LogLevel::Error), 0);
    }
}

}  // namespace
