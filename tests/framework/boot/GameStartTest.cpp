// The framework's start-up for a game: a game with nothing but its name, a bucket and its first
// scene gets every service, its managers in order, the popups and a store that keeps its values.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/boot/GameStart.h"
#include "framework/core/Orvane.h"
#include "framework/core/ServiceHub.h"
#include "framework/ui/PopUpSettings.h"
#include "framework/ui/UiTemplates.h"
#include "support/TempDir.h"

namespace {

// Starts a whole game through StartGame from the small description that Discs returns, and checks
// the services, managers, stored values and data folder it ends up with. The description works by
// callbacks: one adds DiscBucket, the other builds inactive managers and appends them to the
// Bootstrap's execution order, and the managers report their names through g_started when
// activated. Tests run a few frames before looking at managers, since the first scene has to load.
// The program name, the service hub and the environment are process-wide, so the fixture and
// EnvVar reset or restore them.
class DiscBucket : public OVCore::SaveData::KeyListBucket {
public:
    std::string GetBucketKey() const override { return "BUCKET_DISCS"; }
    const std::vector<std::string>& Keys() const override {
        // Static because Keys returns a reference, which has to stay valid after the call.
        static const std::vector<std::string> keys = {"discs_taps"};
        return keys;
    }
};

// Points at the running fixture's list; null outside a test, so managers must not start then.
std::vector<std::string>* g_started = nullptr;

struct Manager : engine::Component {
    std::string name;
    explicit Manager(std::string n) : name(std::move(n)) {}
    void OnCreate() override {
        const bool services = OVCore::ServiceHub::HasCore() && OVCore::ServiceHub::HasAudio() && OVCore::ServiceHub::HasHaptics();
        // A missing service changes the text, so comparing with the plain names also proves that
        // the services were in place.
        g_started->push_back(name + (services ? "" : " WITHOUT services"));
    }
};

OVCore::GameStart Discs() {
    OVCore::GameStart game;
    game.name = "discs";
    game.buckets = [](OVCore::GameStart::Buckets& buckets) { buckets.push_back(std::make_unique<DiscBucket>()); };
    game.firstScene = "Main";
    // Runs on every load of the first scene, not just once, and adds that load's new managers to
    // the order.
    game.buildFirstScene = [](engine::Runtime& rt, engine::Scene&, OVCore::Bootstrap& boot) {
        for (const char* name : {"Screens", "Score"}) {
            engine::SceneObject* o = rt.CreateObject(name);
            o->SetActive(false);
            o->AddComponent<Manager>(name);
            boot.m_sceneExecutionOrder.emplace_back(o);
        }
    };
    return game;
}

class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_started = &started;
        // StartGame sets the program name to "discs", so the old one is kept for TearDown to put
        // back.
        previousName = engine::Log::ProgramName();
        OVCore::ServiceHub::Reset();
    }
    void TearDown() override {
        g_started = nullptr;
        engine::Log::SetProgramName(previousName);
    }
    engine::RuntimeOptions InDir() {
        engine::RuntimeOptions o;
        o.dataDir = dir.Path();  // no content folder: the framework needs no data files
        return o;
    }

    testsupport::TempDir dir;
    std::vector<std::string> started;
    std::string previousName;
};

TEST_F(GameStartTest, AGameWithOnlyItsOwnBucketGetsEveryServiceAndItsManagersInOrder) {
    engine::LogCapture log;
    {
        engine::Runtime rt(InDir());
        OVCore::StartGame(rt, Discs());
        rt.RunFrames(3);
        EXPECT_EQ(started, (std::vector<std::string>{"Screens", "Score"}));
        EXPECT_EQ(engine::Log::ProgramName(), "discs");
        ASSERT_NE(OVCore::Bootstrap::Instance(), nullptr);
        EXPECT_NE(OVCore::ServiceHub::Core().GetCanvas(), nullptr);
        EXPECT_TRUE(rt.HasTemplate(OVUserInterface::PopUpSettings::PREFAB_NAME));
        EXPECT_TRUE(rt.HasTemplate(OVUserInterface::POPUP_INFO));

        // The game's own key, and the framework services' keys the game never listed.
        Orvane::SetInt("discs_taps", 7);
        // A key that no bucket lists makes the setter throw. DiscBucket lists discs_taps alone, so
        // these keys must come from buckets the framework adds itself.
        EXPECT_NO_THROW(Orvane::SetInt("progress_manager_level", 4));
        EXPECT_NO_THROW(Orvane::SetLong("simple_bank_money", 250));
        EXPECT_NO_THROW(Orvane::SetInt("current_xp", 30));
        rt.Quit();
    }
    // The capture outlives the runtime, so errors logged during quit and teardown count too.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries().front().message);

    // Written at quit; the next run reads it back.
    engine::Runtime again(InDir());
    OVCore::StartGame(again, Discs());
    again.RunFrames(2);
    // This runtime shares nothing with the first but the folder, so the 7 can come only from the
    // file; a lost value would give the default 0.
    EXPECT_EQ(Orvane::GetInt("discs_taps", 0), 7);
    EXPECT_EQ(Orvane::GetInt("progress_manager_level", 0), 4);
    EXPECT_EQ(Orvane::GetLong("simple_bank_money", 0), 250);
}

TEST_F(GameStartTest, TheStoresComplaintsAlreadyCarryTheGamesName) {
    engine::LogCapture capture;
    std::vector<std::string> names;
    // Notes the program name at the moment of each log entry, since looking it up afterwards would
    // always show the final name.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry&) { names.push_back(engine::Log::ProgramName()); });
    engine::RuntimeOptions options;
    options.dataDir = dir.Path() / "a-file";  // not a folder: the store says so and keeps memory only
    { std::ofstream(options.dataDir) << "x"; }
    // The sink is already listening, so an entry logged here, before StartGame sets the name,
    // would fail the loop below.
    engine::Runtime rt(options);
    OVCore::StartGame(rt, Discs());
    engine::Log::RemoveSink(sink);
    // Without a complaint the list of names could be empty and the loop would pass without
    // checking anything.
    ASSERT_TRUE(capture.Contains(engine::LogLevel::Error, "a-file"));
    for (const std::string& name : names) EXPECT_EQ(name, "discs");
}

TEST_F(GameStartTest, LoadingTheFirstSceneAgainKeepsOneStartUpAndStartsTheNewManagers) {
    engine::Runtime rt(InDir());
    OVCore::StartGame(rt, Discs());
    rt.RunFrames(2);
    OVCore::Bootstrap* first = OVCore::Bootstrap::Instance();
    rt.LoadSceneAsync("Main", engine::LoadSceneMode::Single);
    rt.RunFrames(2);
    EXPECT_EQ(OVCore::Bootstrap::Instance(), first);
    EXPECT_EQ(rt.FindObjectsOfType<OVCore::Bootstrap>().size(), 1u);
    // The reload built two new managers and started them through the surviving start-up, hence the
    // names twice, in the same order.
    EXPECT_EQ(started, (std::vector<std::string>{"Screens", "Score", "Screens", "Score"}));
}

TEST_F(GameStartTest, AGameWithoutAFirstSceneIsRefused) {
    engine::Runtime rt(InDir());
    OVCore::GameStart game = Discs();
    // The rest of the description stays valid, so the empty scene name alone must cause the
    // refusal.
    game.firstScene.clear();
    EXPECT_THROW(OVCore::StartGame(rt, std::move(game)), std::invalid_argument);
}

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    // A null value removes the variable, while an empty string sets it to empty. The name is kept
    // as a pointer, so it must outlive this object.
    EnvVar(const char* name, const char* value) : m_name(name) {
        // Copied into a string because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty means the variable was not set before, which the destructor restores by unsetting it
    // rather than setting it to an empty string.
    std::optional<std::string> m_old;
};

TEST(GameStartDataDir, FollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        std::filesystem::path expected;
    };
    // An empty XDG_DATA_HOME counts as unset and falls through to HOME, as a missing one does.
    // With neither, the folder lies in the working directory and is named "discs-data" instead of
    // "discs".
    for (const Case& c : {Case{"/x/data", "/home/p", "/x/data/discs"}, Case{"", "/home/p", "/home/p/.local/share/discs"},
                          Case{nullptr, "/home/p", "/home/p/.local/share/discs"},
                          Case{nullptr, nullptr, std::filesystem::current_path() / "discs-data"}}) {
        SCOPED_TRACE(c.expected.string());
        // Both variables are restored at the end of each pass, so one case cannot influence the
        // next.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(OVCore::DefaultDataDir("discs"), c.expected);
    }
}

}  // namespace
