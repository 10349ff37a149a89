/*
 * Tests the usage statistics: boots, sessions, plays, versions and times, as kept in the save
 * store. The clock is pinned and moved by hand, so times can be compared exactly; it is set in
 * seconds while most results are in milliseconds. Boot builds a new store, manager and hub, and
 * Quit before another Boot plays out an exit and restart whose saved values carry over. The last
 * test runs a manager with no store at all.
 */
#include "framework/core/UseStatsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/Orvane.h"
#include "support/SaveStoreFixture.h"

namespace {

using OVCore::Stats::UseStatsManager;

constexpr int64_t T0 = 1'700'000'000;  // seconds

class UseStats : public testsupport::SaveStoreFixture {
protected:
    void SetUp() override {
        // Pinned before the store is started, so the start-up already sees T0.
        engine::Clock::SetOverrideSeconds(T0);
        Restart();
    }
    void TearDown() override {
        // An empty override gives the real clock back, so later tests do not inherit a frozen one.
        engine::Clock::SetOverrideSeconds(std::nullopt);
        SaveStoreFixture::TearDown();
    }
    // A start-up as the service start-up does it: store, statistics, then the hub.
    std::unique_ptr<UseStatsManager> Boot(const std::string& version = OVCore::APPLICATION_VERSION) {
        Restart();
        auto stats = std::make_unique<UseStatsManager>(version);
        stats->Initialise(store.get());
        // The hub gets plain pointers while the caller receives ownership of the manager, so the
        // result must be kept for as long as the facade records plays through it.
        OVCore::ServiceHub::InitialiseCoreServiceHub(store.get(), stats.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
        return stats;
    }
    void Quit() { store->DoOnApplicationQuit(); }
};

TEST_F(UseStats, FreshInstall) {
    auto stats = Boot();
    EXPECT_EQ(stats->GetInstallTime(), T0 * 1000);
    EXPECT_EQ(stats->GetNumberOfBoots(), 1);
    EXPECT_EQ(stats->GetNumberOfBootsThisVersion(), 1);
    // A start counts as a boot but not as a session; sessions are counted on the return from the
    // background.
    EXPECT_EQ(stats->GetNumberOfSessions(), 0);
    EXPECT_EQ(store->GetString("current_install_version", ""), "0.0.1.0");
    EXPECT_EQ(store->GetString("original_install_version", ""), "0.0.1.0");
    EXPECT_FALSE(stats->GetHasBeenUpdated());
    EXPECT_EQ(stats->GetSessionStartTime(), T0 * 1000);
}

TEST_F(UseStats, BootsOfTheSameVersionAndAfterAnUpdate) {
    Boot();
    Quit();
    // The clock moves on so that an install time wrongly written again at the second boot would
    // differ from T0.
    engine::Clock::SetOverrideSeconds(T0 + 100);
    auto stats = Boot();
    EXPECT_EQ(stats->GetNumberOfBoots(), 2);
    EXPECT_EQ(stats->GetNumberOfBootsThisVersion(), 2);
    EXPECT_EQ(stats->GetInstallTime(), T0 * 1000);  // set once
    stats->DoOnApplicationPause(true);
    stats->DoOnApplicationPause(false);
    EXPECT_EQ(stats->GetNumberOfSessionsThisVersion(), 1);
    Quit();

    stats = Boot("0.0.2.0");
    EXPECT_EQ(stats->GetNumberOfBoots(), 3);
    // The boot that finds a new version sets this count to 0, unlike a fresh install, which starts
    // it at 1.
    EXPECT_EQ(stats->GetNumberOfBootsThisVersion(), 0);
    EXPECT_EQ(stats->GetNumberOfSessionsThisVersion(), 0);
    EXPECT_EQ(stats->GetNumberOfSessions(), 1);
    EXPECT_EQ(store->GetString("current_install_version", ""), "0.0.2.0");
    EXPECT_EQ(store->GetString("original_install_version", ""), "0.0.1.0");
    EXPECT_TRUE(stats->GetHasBeenUpdated());
}

TEST_F(UseStats, BackgroundThenForeground) {
    auto stats = Boot();
    engine::Clock::SetOverrideSeconds(T0 + 30);
    // The running session is included before anything is stored: 30 s since the start gives 30'000
    // ms.
    EXPECT_EQ(stats->GetAccumulativeSessionTime(), 30'000);
    stats->DoOnApplicationPause(true);
    EXPECT_EQ(stats->GetLastSessionFinishedTimeStamp(), (T0 + 30) * 1000);
    EXPECT_EQ(store->GetLong("accumulative_session_time", -1), 30'000);
    EXPECT_EQ(stats->GetNumberOfSessions(), 0);

    engine::Clock::SetOverrideSeconds(T0 + 500);
    stats->DoOnApplicationPause(false);
    EXPECT_EQ(stats->GetNumberOfSessions(), 1);
    EXPECT_EQ(stats->GetNumberOfSessionsThisVersion(), 1);
    EXPECT_EQ(stats->GetSessionStartTime(), (T0 + 500) * 1000);
    engine::Clock::SetOverrideSeconds(T0 + 510);
    // The stored 30'000 ms plus the 10 s since the return make 40'000; the 470 s spent in the
    // background are left out.
    EXPECT_EQ(stats->GetAccumulativeSessionTime(), 40'000);  // time in the background does not count
    EXPECT_EQ(stats->GetAccumulativeSessionTimeSeconds(), 40);
    EXPECT_EQ(stats->GetTimeSinceSessionStartTime(), 10'000);
    EXPECT_EQ(stats->GetTimeSinceInstallTime(), 510'000);
}

TEST_F(UseStats, RecordedPlaysCountThisBootAndOverall) {
    auto stats = Boot();
    // An earlier total is planted after the boot, so the overall count must reach 10 + 2 = 12
    // while this boot's count is 2.
    store->SetInt("total_number_of_plays", 10);
    int notified = 0;
    OVCore::CoreEvents::newPlayRecorded.Add(this, [&] { ++notified; });
    Orvane::RecordNewPlay();
    Orvane::RecordNewPlay();
    // The listener captures a local by reference, so it has to be removed before the test returns.
    OVCore::CoreEvents::newPlayRecorded.Remove(this);
    EXPECT_EQ(stats->GetNumberOfPlaysThisBoot(), 2);
    EXPECT_EQ(stats->GetTotalNumberOfPlays(), 12);
    EXPECT_EQ(notified, 2);
}

TEST_F(UseStats, DaysSinceInstall) {
    auto stats = Boot();
    // Three days and one hour is 73 h; an offset of under 24 h either way leaves between 49 h and
    // 97 h, hence 2 to 4 whole days.
    engine::Clock::SetOverrideSeconds(T0 + 3 * 86400 + 3600);
    // Whole days between the install instant and the local clock; local offsets stay under a day.
    EXPECT_GE(stats->NumberOfDaysSinceInstall(), 2);
    EXPECT_LE(stats->NumberOfDaysSinceInstall(), 4);
    EXPECT_GE(stats->NumberOfDaysSinceInstallIgnoringTime(), 2);
    EXPECT_LE(stats->NumberOfDaysSinceInstallIgnoringTime(), 4);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(stats->DateTimeSinceInstall().time_since_epoch()).count(),
              T0 * 1000);
}

TEST(UseStatsWithoutStore, QueriesGiveDefaultsAndWritesDoNothing) {
    // Clears whatever hub an earlier test left, as this test has no fixture to do it.
    OVCore::ServiceHub::Reset();
    UseStatsManager stats;
    stats.Initialise(nullptr);
    stats.RecordANewPlay();
    stats.DoOnApplicationPause(true);
    EXPECT_EQ(stats.GetNumberOfBoots(), 0);
    EXPECT_EQ(stats.GetTotalNumberOfPlays(), 0);
    // This boot's count lives in the manager itself and still rises, while the overall total has
    // no store to go to and stays 0.
    EXPECT_EQ(stats.GetNumberOfPlaysThisBoot(), 1);
}

}  // namespace
