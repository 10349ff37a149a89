// Saved progress on a disk that fills up or a file that cannot be opened: the save is never moved
// aside or replaced by a fresh one, and a run that could not save says so with its exit code.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/Cli.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CliResult;
namespace fs = std::filesystem;

std::vector<fs::path> Listing(const fs::path& dir) {
    std::vector<fs::path> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A small tmpfs for one test (root only).
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(disk);
        if (geteuid() != 0 || testsupport::Shell("mount -t tmpfs -o size=200k tmpfs " + testsupport::ShellQuote(disk.string()) +
                                                 " 2>/dev/null") != 0)
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        mounted = true;
    }
    void TearDown() override {
        if (mounted) testsupport::Shell("umount " + testsupport::ShellQuote(disk.string()));
    }
    Result Run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--data-dir", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        return testsupport::RunBinary(all, dir.Path());
    }
    int SavedLevel() {
        Result r = Run({"save", "get", "progress_manager_level", "--type", "int"});
        EXPECT_EQ(r.code, 0) << r.err;
        return std::atoi(r.out.c_str());
    }
    void FillDisk() { testsupport::Shell("dd if=/dev/zero of=" + testsupport::ShellQuote((disk / "fill").string()) + " bs=4k 2>/dev/null"); }

    testsupport::TempDir dir;
    fs::path disk = dir.Path() / "disk";
    fs::path data = disk / "data";
    bool mounted = false;
};

// The store's log stays small beside its data: a long run on a 200 KB disk saves every level.
TEST_F(SmallDisk, ALongRunSavesEveryLevel) {
    Result r = Run({"autoplay", "--levels", "30", "--skill", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    int complete = 0;
    for (size_t at = 0; (at = r.out.find(" complete ", at)) != std::string::npos; ++at) ++complete;
    EXPECT_GT(complete, 0);
    EXPECT_EQ(SavedLevel(), complete);
}

// A full disk: the run plays on from the save, says once that it could not save and exits 1; writes
// fail in one line; the save stays where it was, whole, and reads again once there is room.
TEST_F(SmallDisk, AFullDiskKeepsTheSave) {
    ASSERT_EQ(Run({"save", "set", "progress_manager_level", "5", "--type", "int"}).code, 0);
    const auto before = Listing(data);
    FillDisk();
    Result play = Run({"autoplay", "--levels", "2", "--skill", "1"});
    EXPECT_EQ(play.code, 1);
    EXPECT_EQ(play.out.rfind("level 6 ", 0), 0u) << play.out;  // from the save, not from the first level
    EXPECT_NE(play.err.find("could not be saved"), std::string::npos) << play.err;
    EXPECT_LE(Lines(play.err), 2) << play.err;  // the store's one line and the run's

    struct Write {
        std::vector<std::string> args;
        int code;
    };
    const Write writes[] = {
        {{"save", "set", "progress_manager_level", "9", "--type", "int"}, 1},
        {{"save", "set", "no_such_key", "1", "--type", "int"}, 2},
        {{"save", "delete", "progress_manager_level"}, 1},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.args[1] + " " + w.args[2]);
        Result r = Run(w.args);
        EXPECT_EQ(r.code, w.code) << r.err;
        EXPECT_GE(Lines(r.err), 1) << r.err;
        EXPECT_LE(Lines(r.err), 2) << r.err;  // the refusal, and why the store could not open
    }
    fs::remove(disk / "fill");
    // Nothing moved aside; what SQLite could not clean up on the full disk is all that was added.
    for (const fs::path& name : Listing(data))
        EXPECT_TRUE(std::find(before.begin(), before.end(), name) != before.end() || name == "prefs.db-wal" ||
                    name == "prefs.db-shm")
            << name;
    EXPECT_EQ(SavedLevel(), 5);
}

// A save the game may not open (another user's file): left as it is, byte for byte; the run and the
// writes that could not save it exit 1.
TEST(UnopenableSave, IsLeftWhereItIs) {
    if (geteuid() == 0 && testsupport::Shell("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "running as root without setpriv";
    testsupport::TempDir dir;
    const fs::path data = dir.Path() / "data";
    ASSERT_EQ(testsupport::RunBinary({"--data-dir", data.string(), "save", "set", "progress_manager_level", "7", "--type", "int"},
                                     dir.Path())
                  .code,
              0);
    const fs::path file = data / "prefs.db";
    const std::string bytes = testsupport::ReadFile(file);
    const fs::path scratch = dir.Path() / "scratch";
    fs::create_directories(scratch);
    for (auto p = dir.Path(); p != p.root_path(); p = p.parent_path())
        fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(scratch, fs::perms::all);
    fs::permissions(data, fs::perms::all);  // the folder may be written: only the file is closed
    fs::permissions(file, fs::perms::none);
    auto runAsOther = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        if (geteuid() != 0) return testsupport::RunBinary(args, scratch);
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", EMBERBLADE_BINARY});
        return testsupport::RunProgram("setpriv", args, scratch);
    };
    for (const auto& args : {std::vector<std::string>{"autoplay", "--levels", "1"},
                             std::vector<std::string>{"save", "set", "current_xp", "3", "--type", "int"},
                             std::vector<std::string>{"save", "set", "no_such_key", "3", "--type", "int"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        Result r = runAsOther(args);
        EXPECT_NE(r.code, 0);
        EXPECT_FALSE(r.err.empty());
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Listing(data), std::vector<fs::path>{"prefs.db"});
    EXPECT_TRUE(testsupport::ReadFile(file) == bytes) << "the save changed";
}

}  // namespace
