// `emberblade autoplay`: a bot plays levels headless and reports one line per level.
#include <csignal>
#include <algorithm>
#include <filesystem>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/Content.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/core/SaveDataManager.h"
#include "game/flow/ProjectSaveDataInterface.h"
#include "support/Cli.h"
#include "support/Files.h"
#include "support/Running.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CliResult;
using testsupport::Running;

Result RunCli(const std::vector<std::string>& args) { return testsupport::RunCliInProcess(args); }

// The folder it is given is the one it reads: one without the game's content is refused in one line
// before a game starts; one with empty content folders is read, and says what is missing.
TEST(AutoplayCommand, ReadsTheContentFolderItIsGiven) {
    testsupport::TempDir dir;
    const auto empty = dir.Path() / "empty-content";
    std::filesystem::create_directories(empty);
    Result r = RunCli({"--data-dir", (dir.Path() / "data").string(), "--content-dir", empty.string(), "autoplay", "--levels", "1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "emberblade: content folder '" + empty.string() + "' holds no game content (no levels/ in it)\n");
    EXPECT_TRUE(r.out.empty());

    std::filesystem::create_directories(empty / "levels");
    std::filesystem::create_directories(empty / "Config");
    engine::LogCapture log;
    r = RunCli({"--data-dir", (dir.Path() / "data").string(), "--content-dir", empty.string(), "autoplay", "--levels", "1"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no GameplayConfig asset"));
    EXPECT_EQ(r.code, 1) << "a game without its content did not play";
    EXPECT_EQ(r.err, "emberblade autoplay: level 1 did not play as it should (errors above)\n");
    EXPECT_TRUE(r.out.empty());
}

// A content folder whose level file is damaged is not a level the bot lost: the run stops at once.
TEST(AutoplayCommand, ADamagedLevelFileFailsTheRun) {
    testsupport::TempDir dir;
    const auto content = dir.Path() / "content";
    std::filesystem::create_directories(content);
    for (const char* folder : {"levels", "Config", "anim", "GhostData"})
        std::filesystem::copy(content::ContentDir() / folder, content / folder, std::filesystem::copy_options::recursive);
    testsupport::WriteFile(content / "levels" / "Level02.json", "{\"name\": ");
    engine::LogCapture log;
    Result r = RunCli({"--data-dir", (dir.Path() / "data").string(), "--content-dir", content.string(), "autoplay", "--levels", "3"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level02.json"));
    EXPECT_EQ(r.out.find("gameover"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A progress store that refuses every write: the run says so and exits 1, never "complete" over a
// save that is not there.
TEST(AutoplayCommand, ASaveThatFailsFailsTheRun) {
    if (geteuid() == 0 && testsupport::Shell("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "running as root without setpriv";
    testsupport::TempDir dir;
    const auto data = dir.Path() / "data";
    ASSERT_EQ(RunCli({"--data-dir", data.string(), "save", "set", "current_xp", "1", "--type", "int"}).code, 0);
    for (auto p = dir.Path(); p != p.root_path(); p = p.parent_path())
        std::filesystem::permissions(p, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    const auto scratch = dir.Path() / "scratch";
    std::filesystem::create_directories(scratch);
    std::filesystem::permissions(scratch, std::filesystem::perms::all);
    std::filesystem::permissions(data, std::filesystem::perms(0555));
    std::vector<std::string> args = {"--data-dir", data.string(), "autoplay", "--levels", "2"};
    if (geteuid() == 0) args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", EMBERBLADE_BINARY});
    Result r = geteuid() == 0 ? testsupport::RunProgram("setpriv", args, scratch) : testsupport::RunBinary(args, scratch);
    std::filesystem::permissions(data, std::filesystem::perms(0755));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << "the game plays on in memory: " << r.out;
    EXPECT_NE(r.err.find("the data folder " + data.string() + " is not writable"), std::string::npos) << r.err;
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 3) << "a line or two, never one per level: " << r.err;
}

TEST(AutoplayCommand, PlaysThreeLevelsAndSavesTheProgress) {
    testsupport::TempDir dir;
    const std::string data = dir.Path().string();
    Result r = RunCli({"--data-dir", data, "autoplay", "--levels", "3", "--seed", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::regex line(
        R"(level (\d+) fill \d+\.\d\d burnt -?\d+\.\d\d travel \d+\.\d\d (complete|gameover) frames \d+ coins \+\d+ bank \d+ xp \+\d+ xplevel \d+( levelup \+\d+)?( prize \S+)?)");
    std::istringstream lines(r.out);
    std::string l;
    int count = 0, completed = 0;
    while (std::getline(lines, l)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        completed += m[2] == "complete";
        ++count;
    }
    EXPECT_EQ(count, 3);
    Result saved = RunCli({"--data-dir", data, "save", "get", "progress_manager_level", "--type", "int"});
    ASSERT_EQ(saved.code, 0) << saved.err;
    EXPECT_EQ(std::stoi(saved.out), completed) << "every completed level advanced the saved progress";
}

int SavedLevel(const std::string& data) {
    Result saved = RunCli({"--data-dir", data, "save", "get", "progress_manager_level", "--type", "int"});
    EXPECT_EQ(saved.code, 0) << saved.err;
    return std::stoi(saved.out);
}

// A run killed outright keeps every level it reported: the level loop saves as each level is left,
// and each line is written the moment that level is done.
TEST(AutoplayCommand, AKilledRunKeepsEveryFinishedLevel) {
    testsupport::TempDir dir;
    const std::string data = dir.Path().string();
    Running run({"--data-dir", data, "autoplay", "--levels", "10", "--seed", "4", "--skill", "1"});
    ASSERT_TRUE(run.Started());
    int completed = 0;
    std::string line;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(run.ReadLine(line)) << "level " << i + 1;
        completed += line.find(" complete ") != std::string::npos;
    }
    EXPECT_TRUE(run.StillRunning()) << "the lines came before the run ended";
    run.Signal(SIGKILL);
    run.Wait();
    ASSERT_GT(completed, 0);
    EXPECT_EQ(SavedLevel(data), completed);
}

// A stop asked for by a signal ends the run after the frame it arrives in and saves it; the exit
// code, 128 + the signal, tells a shell the run did not finish.
TEST(AutoplayCommand, SignalsStopTheRunAndSave) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        testsupport::TempDir dir;
        const std::string data = dir.Path().string();
        Running run({"--data-dir", data, "autoplay", "--levels", "10", "--seed", "4", "--skill", "1"});
        ASSERT_TRUE(run.Started());
        std::string line;
        ASSERT_TRUE(run.ReadLine(line));
        int completed = line.find(" complete ") != std::string::npos;
        run.Signal(signal);
        int lines = 1;
        while (run.ReadLine(line)) {
            completed += line.find(" complete ") != std::string::npos;
            ++lines;
        }
        int status = run.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_LT(lines, 10);
        // What was reported is kept, and perhaps the level that was being left.
        int saved = SavedLevel(data);
        EXPECT_GE(saved, completed);
        EXPECT_LE(saved, completed + 1);
    }
}

// A disk that fills up during the run (here a file-size limit the WAL grows into): the run stops
// with one line at the level whose save failed, and every level it reported is on the disk.
TEST(AutoplayCommand, ADiskThatFillsUpFailsTheRunInOneLine) {
    testsupport::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    const auto out = dir.Path() / "out.txt", err = dir.Path() / "err.txt";
    const int code = testsupport::Shell("trap '' XFSZ; ulimit -f 100; exec " + testsupport::ShellQuote(EMBERBLADE_BINARY) +
                                        " --data-dir " + testsupport::ShellQuote(data) +
                                        " autoplay --levels 40 --skill 1 --seed 4 >" + testsupport::ShellQuote(out.string()) +
                                        " 2>" + testsupport::ShellQuote(err.string()));
    const std::string lines = testsupport::ReadFile(out), errors = testsupport::ReadFile(err);
    int reported = 0, completed = 0;
    for (size_t at = 0; (at = lines.find("level ", at)) != std::string::npos; at += 6) ++reported;
    for (size_t at = 0; (at = lines.find(" complete ", at)) != std::string::npos; at += 10) ++completed;
    const int saved = SavedLevel(data);
    if (code == 0) {
        EXPECT_EQ(reported, 40) << "a store that stays within the limit saves everything";
        EXPECT_GE(saved, completed) << "a level reported complete is saved";
        EXPECT_LE(saved, completed + 1);
    } else {
        // The game plays on in memory; the run says once, at its end, that the progress is not saved.
        EXPECT_EQ(code, 1) << errors;
        size_t said = 0;
        for (size_t at = 0; (at = errors.find("progress could not be saved", at)) != std::string::npos; ++at) ++said;
        EXPECT_EQ(said, 1u) << errors;
        EXPECT_LE(saved, completed + 1);
    }
}

// Saved values of another type than the game reads (a hand edit, an older version) never stop it:
// what converts exactly is taken, the rest reads as the default.
TEST(AutoplayCommand, WronglyTypedSavedValuesDoNotStopTheGame) {
    using OVCore::Utils::JsonValue;
    testsupport::TempDir dir;
    const std::string data = dir.Path().string();
    {
        engine::PreferenceStore prefs(dir.Path());
        ProjectSaveDataInterface buckets;
        OVCore::SaveData::SaveDataManager store(&prefs);
        store.Initialise(&buckets);
        const std::pair<const char*, JsonValue> values[] = {
            {"progress_manager_level", JsonValue("3")},   {"progress_manager_stage", JsonValue(1.5)},
            {"MUSIC_ENABLED", JsonValue("1")},            {"SFX_ENABLED", JsonValue(0.0)},
            {"haptic_enabled", JsonValue("on")},          {"stats_boot_count", JsonValue("many")},
        };
        for (const auto& [key, value] : values) store.GetBucketForKey(key)->SetValue(key, value);
        store.Save();
    }
    Result r = RunCli({"--data-dir", data, "autoplay", "--levels", "1", "--skill", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("level 4 ", 0), 0u) << r.out;
}

TEST(AutoplayCommand, BadArgumentsAreUsageErrors) {
    for (std::vector<std::string> args : {std::vector<std::string>{"autoplay", "--levels", "-1"},
                                          {"autoplay", "--levels", "three"},
                                          {"autoplay", "--skill", "1.5"},
                                          {"autoplay", "--seed", "-1"},
                                          {"autoplay", "--fast"},
                                          {"autoplay", "now"}}) {
        Result r = RunCli(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_NE(r.err.find("emberblade autoplay:"), std::string::npos) << r.err;
    }
}

}  // namespace
