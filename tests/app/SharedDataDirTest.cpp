// Two programs on one data folder: one game at a time, and tools that change the save wait their
// turn rather than overwrite a game's or another tool's save.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/DataDirLock.h"
#include "support/Cli.h"
#include "support/FaultyVfs.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CliResult;
using namespace std::chrono_literals;

class SharedDataDir : public ::testing::Test {
protected:
    Result Run(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
        std::vector<std::string> all = {"--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::filesystem::create_directories(scratch);
        return testsupport::RunBinary(all, scratch);
    }
    Result Run(const std::vector<std::string>& args) { return Run(args, dir.Path()); }
    std::unique_ptr<engine::DataDirLock> HoldFolder() {
        engine::DataDirLock::Result held = engine::DataDirLock::Acquire(data, 0ms);
        EXPECT_EQ(held.status, engine::DataDirLock::Status::Held) << held.error;
        return std::move(held.lock);
    }

    testsupport::TempDir dir;
    std::filesystem::path data = dir.Path() / "data";
};

// While another program holds the folder (as a running game does), a second game and every write
// are refused in one line with exit 2 and change nothing; reads go on.
TEST_F(SharedDataDir, WhileTheFolderIsHeldGamesAndWritesAreRefused) {
    ASSERT_EQ(Run({"save", "set", "progress_manager_level", "12", "--type", "int"}).code, 0);
    testsupport::WriteFile(dir.Path() / "import.json", R"({"best_score": 7})");
    auto held = HoldFolder();
    const std::vector<std::vector<std::string>> refused = {
        {"autoplay", "--levels", "1"},
        {"save", "set", "progress_manager_level", "1000", "--type", "int"},
        {"save", "delete", "progress_manager_level"},
        {"prefs", "import", (dir.Path() / "import.json").string()},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("already running"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    Result get = Run({"save", "get", "progress_manager_level", "--type", "int"});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "12\n");
    held.reset();
    EXPECT_EQ(Run({"prefs", "export"}).out.find("best_score"), std::string::npos);
}

// A write that finds the folder held for a moment waits for it and then goes through.
TEST_F(SharedDataDir, AWriteWaitsForAShortHolder) {
    auto held = HoldFolder();
    Result r;
    std::thread write([&] { r = Run({"save", "set", "current_xp", "5", "--type", "int"}, dir.Path() / "w"); });
    std::this_thread::sleep_for(300ms);
    held.reset();
    write.join();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Run({"save", "get", "current_xp", "--type", "int"}).out, "5\n");
}

// Ten writes to one bucket at once: each reads the bucket and writes it back whole, and none is lost.
TEST_F(SharedDataDir, ConcurrentWritesToOneBucketAreAllKept) {
    std::string script;
    for (int i = 1; i <= 10; ++i)
        script += testsupport::ShellQuote(EMBERBLADE_BINARY) + " --data-dir " + testsupport::ShellQuote(data.string()) +
                  " save set best_score " + std::to_string(i) + " --sub p" + std::to_string(i) + " --type int >" +
                  testsupport::ShellQuote((dir.Path() / ("out" + std::to_string(i))).string()) + " 2>&1 &\n";
    script += "wait\n";
    testsupport::Shell(script);
    Result dump = Run({"save", "dump"});
    ASSERT_EQ(dump.code, 0) << dump.err;
    const auto bucket = nlohmann::json::parse(dump.out)["BUCKET_GAMEPLAYSUBMODULE"];
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(testsupport::ReadFile(dir.Path() / ("out" + std::to_string(i))), "");
        EXPECT_EQ(bucket.value("best_score" + std::string("p") + std::to_string(i), 0), i);
    }
}

// A run whose saves all fail plays on, and says so once, at the end, with exit 1.
TEST_F(SharedDataDir, AutoplayWhoseSavesFailExitsOne) {
    testsupport::FaultyVfs vfs;
    vfs.FailWrites(true);
    Result r = testsupport::RunCliInProcess({"--data-dir", data.string(), "autoplay", "--levels", "2", "--skill", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("could not be saved"), std::string::npos) << r.err;
}

}  // namespace
