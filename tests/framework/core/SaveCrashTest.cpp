// A process that saves in a loop is killed with SIGKILL at random moments. After each kill the store
// must open cleanly, every bucket must decode, and the buckets must hold one whole save: the last one
// the child reported, or the one it was finishing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "helpers/SaveCrashValues.h"
#include "support/SaveStoreFixture.h"

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Spawn(const std::filesystem::path& dataDir) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(SAVE_CRASH_CHILD, SAVE_CRASH_CHILD, dataDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads until `saves` more save numbers arrived; returns the last one (or `last` when the child ended).
int ReadSaves(const Child& child, int saves, int last, std::string& pending) {
    char buf[256];
    while (saves > 0) {
        ssize_t n = read(child.out, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            last = std::stoi(pending.substr(0, nl));
            pending.erase(0, nl + 1);
            --saves;
        }
    }
    return last;
}

TEST(SaveCrash, KilledAtRandomMomentsTheStoreHoldsOneWholeSave) {
    testsupport::TempDir dir;
    testsupport::GameBuckets delegate;
    std::mt19937 rng(std::random_device{}());
    int stored = 0;  // what the store held after the previous kill
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child = Spawn(dir.Path());
        ASSERT_GT(child.pid, 0);
        std::string pending;
        int reported = ReadSaves(child, 1 + static_cast<int>(rng() % 12), stored, pending);
        if (rng() % 2) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        reported = ReadSaves(child, std::numeric_limits<int>::max(), reported, pending);  // what got out before
        close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own, status " << status;

        engine::LogCapture log;
        engine::PreferenceStore prefs(dir.Path());
        OVCore::SaveData::SaveDataManager store(&prefs);
        store.Initialise(&delegate);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries()[0].message);
        ASSERT_TRUE(prefs.MovedAsidePath().empty());
        std::string why;
        int now = testsupport::ReadCrashSave(store, why);
        ASSERT_GE(now, 0) << why;
        EXPECT_GE(now, reported) << "a reported save was lost";
        EXPECT_LE(now, reported + 1);
        EXPECT_GE(now, stored);
        stored = now;
    }
    EXPECT_GT(stored, 30) << "the child hardly saved: the kills tested little";
}

}  // namespace
