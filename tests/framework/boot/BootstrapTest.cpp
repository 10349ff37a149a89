// The service start-up: services before managers, one start-up only, and the store written at the
// moments the system requires.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Ui.h"
#include "framework/boot/Bootstrap.h"
#include "framework/core/Buckets.h"
#include "framework/core/CoreEvents.h"
#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/gameplay/progression/UpgradeData.h"
#include "framework/gameplay/progression/UpgradeManager.h"
#include "framework/ui/OfflineEarningsPopUp.h"
#include "support/TempDir.h"

namespace {

// Boots the framework inside a runtime over a temporary data folder and checks what the start-up
// leaves behind: the order of the managers, a single surviving instance and what has reached disk.
// Build loads a scene whose Bootstrap is given TestBuckets and activates the managers, which
// report to the fixture's log through g_log. Tests change values through Store and check them with
// ReadBack, which opens a second store over the same folder, so a value held in memory alone does
// not count as saved. Store needs a live Bootstrap, so Build or an equivalent scene load has to
// come first.
class TestBuckets : public OVCore::Interface::SaveDataInterface {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<OVCore::SaveData::BucketBase>>& buckets) override {
        buckets.push_back(std::make_unique<OVCore::SaveData::BucketGameplaySubmodule>());
    }
};

// Managers are made inside a scene callback that knows nothing of the fixture, so they find the
// running test's log here. OnCreate dereferences it unchecked: a manager may start only between
// SetUp and TearDown.
std::vector<std::string>* g_log = nullptr;

// A manager: notes its start and whether every service was there by then.
struct Manager : engine::Component {
    std::string name;
    explicit Manager(std::string n) : name(std::move(n)) {}
    // Runs when the start-up activates the object, not when the component is added, because the
    // object is still inactive then. That makes the log show activation order and which services
    // existed at that moment.
    void OnCreate() override {
        bool services = OVCore::ServiceHub::HasCore() && OVCore::ServiceHub::HasAudio() && OVCore::ServiceHub::HasHaptics();
        g_log->push_back(name + (services ? " with services" : " WITHOUT services"));
    }
};

class BootstrapTest : public ::testing::Test {
protected:
    // The hub is static and would otherwise carry services over from an earlier test in the same
    // process.
    void SetUp() override {
        g_log = &log;
        OVCore::ServiceHub::Reset();
    }
    void TearDown() override { g_log = nullptr; }

    engine::RuntimeOptions Options() {
        engine::RuntimeOptions o;
        o.dataDir = dir.Path();
        return o;
    }
    // The first scene: a start-up and two inactive manager objects it activates in its order.
    OVCore::Bootstrap* Build(engine::Runtime& rt, int startups = 1) {
        // The same folder that ReadBack opens, so both stores work on one database file.
        rt.AddSystem<engine::PreferenceStore>(dir.Path());
        rt.RegisterScene("Start", [startups](engine::Runtime& r, engine::Scene&) {
            // Created in the opposite order to m_sceneExecutionOrder, so a start-up that followed
            // creation order would log "second" before "first" and fail the order test.
            engine::SceneObject* second = r.CreateObject("second");
            // Must come before AddComponent; on an active object the manager would start at once,
            // ahead of the services.
            second->SetActive(false);
            second->AddComponent<Manager>("second");
            engine::SceneObject* first = r.CreateObject("first");
            first->SetActive(false);
            first->AddComponent<Manager>("first");
            // Each start-up lists the same two managers. A duplicate that got as far as starting
            // them would show up as extra log entries.
            for (int i = 0; i < startups; ++i) {
                engine::SceneObject* o = r.CreateObject("Bootstrap");
                auto* boot = o->AddComponent<OVCore::Bootstrap>();
                boot->m_saveDataInterface = o->AddComponent<TestBuckets>();
                boot->m_sceneExecutionOrder = {first, second};
            }
        });
        rt.LoadSceneAsync("Start", engine::LoadSceneMode::Single);
        // The load is asynchronous: the scene and its Bootstrap do not exist until the runtime has
        // stepped.
        rt.Step();
        return OVCore::Bootstrap::Instance();
    }
    // Reads an int back from the database file, as the next run of the game would.
    int ReadBack(const std::string& key) {
        engine::PreferenceStore fresh(dir.Path());
        OVCore::SaveData::SaveDataManager store(&fresh);
        TestBuckets buckets;
        store.Initialise(&buckets);
        return store.GetInt(key, -1);
    }
    static OVCore::SaveData::SaveDataManager* Store() { return OVCore::Bootstrap::Instance()->SaveData(); }

    testsupport::TempDir dir;
    std::vector<std::string> log;
};

TEST_F(BootstrapTest, ManagersStartInTheConfiguredOrderWithEveryServiceInPlace) {
    engine::Runtime rt(Options());
    ASSERT_NE(Build(rt), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first with services", "second with services"}));
    EXPECT_EQ(OVCore::ServiceHub::Core().GetSaveDataManager(), Store());
}

TEST_F(BootstrapTest, ASecondStartUpDestroysItselfAndLeavesTheServices) {
    engine::Runtime rt(Options());
    OVCore::Bootstrap* boot = Build(rt, 2);
    ASSERT_NE(boot, nullptr);
    // One more step before counting, so that the duplicate's removal has taken effect.
    rt.Step();
    EXPECT_EQ(rt.FindObjectsOfType<OVCore::Bootstrap>().size(), 1u);
    EXPECT_EQ(OVCore::Bootstrap::Instance(), boot);
    EXPECT_EQ(log.size(), 2u) << "the managers started once";
    EXPECT_EQ(rt.FindObjectsOfType<OVHaptics::Haptics::HapticsManager>().size(), 1u);
}

TEST_F(BootstrapTest, BackgroundWritesTheStoreOnceAndForegroundDoesNot) {
    engine::Runtime rt(Options());
    Build(rt);
    std::vector<std::string> order;
    auto high = [&](bool p) {
        order.push_back(p ? "high pause" : "high resume");
        // Still in time for the write.
        if (p) Store()->SetInt("current_level", 7);
    };
    auto low = [&](bool p) { order.push_back(p ? "low pause" : "low resume"); };
    // The address is just a key for the later Remove. The second listener uses &order + 1 to get a
    // different key; that pointer is never dereferenced.
    OVCore::CoreEvents::highPriorityOnApplicationPause.Add(&order, high);
    OVCore::CoreEvents::lowPriorityOnApplicationPause.Add(&order + 1, low);

    Store()->SetInt("progress_manager_level", 4);
    EXPECT_EQ(ReadBack("progress_manager_level"), -1) << "writes change memory only";
    // Compared relatively below, so the test does not depend on how many sessions the start-up
    // itself counts.
    int sessions = OVCore::Bootstrap::Instance()->UseStats()->GetNumberOfSessions();
    rt.SetPaused(true);
    EXPECT_EQ(ReadBack("progress_manager_level"), 4);
    // The 7 was set inside the high priority listener. Finding it in the file with a single disk
    // write proves that the write comes after those listeners have run.
    EXPECT_EQ(ReadBack("current_level"), 7);
    EXPECT_EQ(OVCore::Bootstrap::Instance()->DiskWrites(), 1);

    // Memory now holds 5 while the file holds 4, so a write on resume would be visible in the next
    // check.
    Store()->SetInt("progress_manager_level", 5);
    rt.SetPaused(false);
    EXPECT_EQ(ReadBack("progress_manager_level"), 4) << "a resume writes nothing";
    EXPECT_EQ(OVCore::Bootstrap::Instance()->DiskWrites(), 1);
    EXPECT_EQ(OVCore::Bootstrap::Instance()->UseStats()->GetNumberOfSessions(), sessions + 1) << "a new session began";
    EXPECT_EQ(order, (std::vector<std::string>{"high pause", "low pause", "high resume", "low resume"}));

    // The events are static and the listeners capture order by reference. It is destroyed before
    // rt, so they have to be removed before the test ends.
    OVCore::CoreEvents::highPriorityOnApplicationPause.Remove(&order);
    OVCore::CoreEvents::lowPriorityOnApplicationPause.Remove(&order + 1);
}

TEST_F(BootstrapTest, QuitWritesTheStore) {
    {
        // The inner scope destroys the runtime first, so the checks see the file and the hub as
        // they are once the game is gone.
        engine::Runtime rt(Options());
        Build(rt);
        Store()->SetInt("progress_manager_level", 9);
        rt.Quit();
    }
    EXPECT_EQ(ReadBack("progress_manager_level"), 9);
    EXPECT_FALSE(OVCore::ServiceHub::HasCore()) << "the hub forgets services that are gone";
}

// A game that registers offline earnings and configures the upgrades gets the popup: it only
// provides the popup's template, as it does every popup's.
TEST_F(BootstrapTest, OfflineEarningsOpenThePopUpWithoutAnyCallOfTheGame) {
    using OVGameplay::OfflineEarningsPopUp;
    using OVGameplay::UpgradeManager;
    // Clearing before the runtime exists means that a listener which opens the popup must have
    // been added during this run.
    OVGameplay::UpgradeManager::OfflineEarningsEarned.Clear();  // as at the start of a fresh process
    constexpr int64_t NOW = 1'798'070'400;
    engine::Clock::SetOverrideSeconds(NOW);
    engine::LogCapture logged;
    {
        engine::Runtime rt(Options());
        rt.AddSystem<engine::PreferenceStore>(dir.Path());
        rt.RegisterTemplate(OfflineEarningsPopUp::PREFAB_NAME, [](engine::Runtime& r) {
            engine::SceneObject* o = r.CreateObject("OfflineEarningsPopUp");
            o->AddComponent<engine::ui::RectTransform>()->Stretch();
            o->AddComponent<OfflineEarningsPopUp>();
            return o;
        });
        rt.RegisterScene("Start", [](engine::Runtime& r, engine::Scene&) {
            engine::SceneObject* core = r.CreateObject("CoreCanvas");
            core->AddComponent<engine::ui::RectTransform>();
            auto* canvas = core->AddComponent<engine::ui::Canvas>();
            auto* coreInterface = core->AddComponent<OVCore::Interface::CoreUIInterface>();
            coreInterface->m_canvas = engine::Ref<engine::ui::Canvas>(canvas);
            engine::SceneObject* o = r.CreateObject("Bootstrap");
            auto* boot = o->AddComponent<OVCore::Bootstrap>();
            boot->m_saveDataInterface = o->AddComponent<TestBuckets>();
            boot->m_coreUIInterface = engine::Ref<OVCore::Interface::CoreUIInterface>(coreInterface);
        });
        rt.LoadSceneAsync("Start", engine::LoadSceneMode::Single);
        rt.Step();
        ASSERT_NE(OVCore::Bootstrap::Instance(), nullptr);
        // Needs the running store, so it follows the start-up, and it precedes Configure, which
        // works out the time away from this stamp.
        Orvane::SetLong(UpgradeManager::KEY_TIME_STAMP, NOW - 600);

        auto earnings = std::make_shared<OVGameplay::UpgradeData>();
        earnings->SetUpgradeValueObject({false, false, 3.f, 0.f, {}});
        UpgradeManager& upgrades = *UpgradeManager::Instance();
        upgrades.RegisterOfflineEarnings("offline_earnings", earnings, 0);
        upgrades.Configure(false);
        OfflineEarningsPopUp* popup = rt.FindObjectOfType<OfflineEarningsPopUp>();
        ASSERT_NE(popup, nullptr) << "ten minutes away opened no popup";
        // The stamp is 600 seconds old, which is 10 minutes, and the upgrade's value of 3 counts
        // per minute: 10 * 3 = 30.
        EXPECT_EQ(popup->GetAmount(), 30);
        EXPECT_FALSE(logged.Contains(engine::LogLevel::Warning, "nothing shows them"));
    }
    // The override is process-wide; without this, later tests would keep running at the fixed
    // time.
    engine::Clock::SetOverrideSeconds(std::nullopt);
}

// The game keeps what it wrote however the run ends: a runtime torn down without Quit(), and a
// game component whose hook throws (a misspelt key) on the way there.
struct Misspelt : engine::Component {
    int updates = 0;
    void OnUpdate() override {
        // The key belongs to no bucket, so SetInt throws. The equality test makes this happen
        // once, on the second update, and the later frames run without another throw.
        if (++updates == 2) OVCore::ServiceHub::Core().SetInt("progress_manager_levle", 1);
    }
};

TEST_F(BootstrapTest, WhatWasWrittenIsSavedWithoutQuitAndAfterAHookThrew) {
    struct Case {
        const char* name;
        bool throwing;
        int level;  // different each case: the file is shared
    };
    // With one shared file, a second case that saved nothing would read back 11 instead of 12 and
    // fail.
    for (const Case& c : {Case{"torn down without Quit", false, 11}, Case{"a hook threw, then torn down", true, 12}}) {
        SCOPED_TRACE(c.name);
        engine::LogCapture quiet;
        {
            engine::Runtime rt(Options());
            Build(rt);
            if (c.throwing) rt.CreateObject("misspelt")->AddComponent<Misspelt>();
            Store()->SetInt("progress_manager_level", c.level);
            rt.RunFrames(4);
            // Set after four frames, so in the throwing case the exception already lies behind it,
            // while the level above was set before it.
            Store()->SetInt("progress_manager_stage", c.level + 1);
            rt.RunFrames(1);
        }
        EXPECT_EQ(ReadBack("progress_manager_level"), c.level);
        EXPECT_EQ(ReadBack("progress_manager_stage"), c.level + 1) << "written after the hook threw";
        if (c.throwing) {
            EXPECT_TRUE(quiet.Contains(engine::LogLevel::Error, "progress_manager_levle"));
        }
    }
}

}  // namespace
