#include "engine/prefs/PreferenceStore.h"

#include <cmath>
#include <cstdlib>
#include <chrono>
#include <limits>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/FaultyVfs.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using engine::PreferenceStore;
namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

// Finds the files that the store renamed because it could not read them, known by the marker in
// their names.
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
    return out;
}

TEST(PreferenceStore, TypedEntriesSurviveAReopen) {
    testsupport::TempDir dir;
    std::string big(5'000'000, 'x');
    // Scatters other byte values through the text, among them a nul at index 0 and bytes that are
    // not valid UTF-8, so the value survives only if it is kept as raw bytes with its length.
    for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>(i);
    // The explicit length keeps both nul bytes; built from the literal alone, the string would end
    // after the a.
    const std::string withNul("a\0b\0", 4);
    // Serves as key and as value: if either were pasted into the SQL text instead of bound, the
    // quote would end the literal.
    const std::string hostile = "'); DROP TABLE prefs; --";
    {
        PreferenceStore store(dir.Path());
        ASSERT_TRUE(store.IsPersistent());
        store.SetString("empty", "");
        store.SetString("nul", withNul);
        store.SetString("big", big);
        store.SetString(hostile, hostile);
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetFloat("third", 1.f / 3.f);
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("negzero", -0.f);
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(dir.Path());
    EXPECT_TRUE(store.HasKey("empty"));
    // The default differs from the stored value, which tells an empty entry from a missing one.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetString("big"), big);
    EXPECT_EQ(store.GetString(hostile), hostile);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    // Compared exactly, without a tolerance, since a float has to come back unchanged.
    EXPECT_EQ(store.GetFloat("third"), 1.f / 3.f);
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // -0.f equals 0.f in a comparison, so only the sign bit shows that the sign was kept.
    EXPECT_TRUE(std::signbit(store.GetFloat("negzero")));
    EXPECT_EQ(store.Entries().size(), 9u);
}

TEST(PreferenceStore, ReadsOfAnotherTypeGiveTheDefault) {
    PreferenceStore store({});
    store.SetString("s", "12");
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    // The text holds digits, yet it is not converted: an entry of another type counts as absent.
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.f), -1.f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetFloat("i"), 7.f);  // an int reads as a float
    EXPECT_EQ(store.GetInt("missing", 3), 3);
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST(PreferenceStore, DeletesReachTheDiskAtFlush) {
    testsupport::TempDir dir;
    {
        PreferenceStore store(dir.Path());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("a");
        // Deleting a key that does not exist must not make the next Flush fail.
        store.DeleteKey("never-there");
        ASSERT_TRUE(store.Flush());
    }
    {
        PreferenceStore store(dir.Path());
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        // Everything goes, except what is written after the delete-all.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("b"));
        // The flush has to apply the delete-all first and this write second; the other way round
        // the 30 would be lost with the rest.
        store.SetInt("c", 30);
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(dir.Path());
    EXPECT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.GetInt("c"), 30);
}

TEST(PreferenceStore, EmptyDataDirKeepsEverythingInMemory) {
    testsupport::TempDir dir;
    fs::path previous = fs::current_path();
    fs::current_path(dir.Path());  // a relative file name would land here
    {
        PreferenceStore store({});
        EXPECT_FALSE(store.IsPersistent());
        store.SetInt("a", 1);
        // With no file behind it, Flush still succeeds and clears the pending state, so callers
        // need no special case for a store in memory.
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(store.HasPendingChanges());
        EXPECT_EQ(store.GetInt("a"), 1);
    }
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder goes away and other tests run.
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(PreferenceStore, CreatesAMissingDataFolder) {
    testsupport::TempDir dir;
    fs::path nested = dir.Path() / "a" / "b";
    {
        PreferenceStore store(nested);
        store.SetInt("k", 5);
    }  // closing in order flushes
    EXPECT_TRUE(fs::exists(nested / PreferenceStore::FILE_NAME));
    EXPECT_EQ(PreferenceStore(nested).GetInt("k"), 5);
}

// A store that cannot write says so at every Flush and keeps its changes pending; a read-only one
// reads what is there and creates nothing.
TEST(PreferenceStore, FlushFailsWhenTheFolderCannotHoldTheStore) {
    engine::LogCapture log;
    testsupport::TempDir dir;
    WriteFile(dir.Path() / "file", "x");
    {
        PreferenceStore saved(dir.Path() / "saved");
        saved.SetInt("k", 5);
    }
    struct Case {
        const char* name;
        fs::path folder;
        PreferenceStore::Access access;
        int readsK;
    };
    const Case cases[] = {
        {"a file", dir.Path() / "file", PreferenceStore::Access::ReadWrite, 0},
        {"below a file", dir.Path() / "file" / "below", PreferenceStore::Access::ReadWrite, 0},
        {"read-only, missing", dir.Path() / "missing", PreferenceStore::Access::ReadOnly, 0},
        {"read-only, saved", dir.Path() / "saved", PreferenceStore::Access::ReadOnly, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceStore store(c.folder, c.access);
        EXPECT_EQ(store.GetInt("k"), c.readsK);
        EXPECT_FALSE(store.WriteError().empty());
        store.SetInt("k", 7);
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(store.HasPendingChanges());
    }
    ASSERT_FALSE(log.Entries().empty());
    for (const engine::LogEntry& e : log.Entries()) EXPECT_TRUE(PreferenceStore::LOG_CATEGORY.Owns(e)) << e.message;
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
    EXPECT_EQ(ReadFile(dir.Path() / "file"), "x");
    EXPECT_EQ(PreferenceStore(dir.Path() / "saved").GetInt("k"), 5);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "saved"), fs::directory_iterator()), 1);
}

// A file that is not a database, and a database whose table has another shape: both are moved aside
// byte for byte, the store starts empty and works.
TEST(PreferenceStore, UnreadableDatabaseIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string garbage = "this is not a database at all";
    garbage.resize(9000, '\x7f');
    std::string truncatedHeader = "SQLite format 3";
    // A SQLite file starts with these 15 characters and a nul. The second case therefore looks
    // like a database at first and is found damaged only in the fields that follow.
    truncatedHeader += '\0';
    truncatedHeader.resize(4096, '\xff');
    for (const Case& c : {Case{"garbage", garbage}, Case{"damaged header", truncatedHeader}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        fs::path file = dir.Path() / PreferenceStore::FILE_NAME;
        WriteFile(file, c.bytes);
        engine::LogCapture log;
        {
            PreferenceStore store(dir.Path());
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.Entries().empty());
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be read"));
            store.SetString("after", "ok");
            ASSERT_TRUE(store.Flush());
            ASSERT_FALSE(store.MovedAsidePath().empty());
            EXPECT_EQ(ReadFile(store.MovedAsidePath()), c.bytes);
        }
        auto aside = MovedAside(dir.Path());
        ASSERT_EQ(aside.size(), 1u);
        // The replacement is an ordinary database: a later open reads it and finds the entry
        // written after the damage.
        EXPECT_EQ(PreferenceStore(dir.Path()).GetString("after"), "ok");
    }
}

// Something in the file's place that is not a file at all would block or never end: it is moved
// aside (the link itself, not what it points to), and the store starts empty at once.
TEST(PreferenceStore, AFifoOrADeviceInPlaceOfTheFileIsMovedAside) {
    for (const char* kind : {"fifo", "link to /dev/zero"}) {
        SCOPED_TRACE(kind);
        testsupport::TempDir dir;
        const fs::path file = dir.Path() / PreferenceStore::FILE_NAME;
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", file);
        engine::LogCapture log;
        {
            PreferenceStore store(dir.Path());
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not a regular file"));
            store.SetInt("k", 1);
            EXPECT_TRUE(store.Flush());
        }
        EXPECT_EQ(MovedAside(dir.Path()).size(), 1u);
        EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("k"), 1);
        EXPECT_FALSE(PreferenceStore(dir.Path(), PreferenceStore::Access::ReadOnly).Entries().empty());
    }
}

TEST(PreferenceStore, DamagedSchemaPageIsMovedAside) {
    testsupport::TempDir dir;
    { PreferenceStore store(dir.Path()); }
    fs::path file = dir.Path() / PreferenceStore::FILE_NAME;
    // Opening and closing a store without setting anything is enough to leave a valid database
    // behind.
    std::string valid = ReadFile(file);
    ASSERT_FALSE(valid.empty());
    // Corrupt the page that holds the table's root so the schema no longer reads.
    std::string damaged = valid;
    // The first 100 bytes are SQLite's file header and are kept, so the file still passes for a
    // database and fails only when its schema is read.
    for (size_t i = 100; i < std::min<size_t>(damaged.size(), 4096); ++i) damaged[i] = '\xee';
    WriteFile(file, damaged);
    engine::LogCapture log;
    PreferenceStore store(dir.Path());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be read"));
    EXPECT_EQ(MovedAside(dir.Path()).size(), 1u);
}

// Saves in a run that never pauses keep the WAL small: a small disk never fills with it. Without a
// checkpoint by size the log would grow by every flush here, to megabytes.
TEST(PreferenceStore, WalStaysSmallAcrossManyFlushes) {
    testsupport::FaultyVfs vfs;
    testsupport::TempDir dir;
    PreferenceStore store(dir.Path());
    const std::string value(3000, 'v');
    for (int i = 0; i < 600; ++i) {
        store.SetString("k" + std::to_string(i % 40), value + std::to_string(i));
        ASSERT_TRUE(store.Flush()) << "flush " << i << ": " << store.WriteError();
    }
    store.WaitForCheckpoints();
    // A WAL frame is a page and its 24-byte header; a flush here adds a few.
    EXPECT_LE(vfs.LargestWal(), (PreferenceStore::WAL_HARD_LIMIT_PAGES + 16) * (4096 + 24)) << vfs.LargestWal();
    vfs.Clear();
    PreferenceStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetString("k39"), value + "599");
}

// Saves on the frame thread in a burst never pay a sync or a truncation: the checkpoint thread does
// every checkpoint and every restart of the WAL, and saves faster than it are held, merged, rather
// than let the WAL grow. What was held is written by the next flush, nothing is lost.
TEST(PreferenceStore, TryFlushNeverSyncsAndKeepsTheWalBounded) {
    testsupport::FaultyVfs vfs;
    testsupport::TempDir dir;
    PreferenceStore store(dir.Path());
    store.SetInt("level", -1);
    ASSERT_TRUE(store.Flush());  // the run's first commit makes the WAL and syncs its header
    vfs.CountSyncsOn(std::this_thread::get_id());
    const std::string value(3000, 'v');
    for (int i = 0; i < 2000; ++i) {
        store.SetString("k" + std::to_string(i % 40), value + std::to_string(i));
        store.SetInt("level", i);
        ASSERT_TRUE(store.TryFlush()) << "flush " << i << ": " << store.WriteError();
    }
    EXPECT_EQ(vfs.SyncsCounted(), 0);
    EXPECT_LE(vfs.LargestWal(), (PreferenceStore::WAL_HARD_LIMIT_PAGES + 16) * (4096 + 24)) << vfs.LargestWal();
    EXPECT_FALSE(store.LastFlushFailed());
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasPendingChanges());
    vfs.Clear();
    PreferenceStore reopened(dir.Path(), PreferenceStore::Access::ReadOnly);
    EXPECT_EQ(reopened.GetInt("level"), 1999);
    EXPECT_EQ(reopened.GetString("k39"), value + "1999");
}

// A frame's save never commits while the checkpoint thread works: its syncs of the same files would
// make the commit wait for the disk (a WAL page under writeback, SQLite's shared-memory mutex). The
// changes are held, merged, and written by the first flush after the checkpoint.
TEST(PreferenceStore, TryFlushHoldsWhileACheckpointRuns) {
    testsupport::FaultyVfs vfs;
    testsupport::TempDir dir;
    PreferenceStore store(dir.Path());
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Flush());
    vfs.HoldSyncs(true);  // the checkpoint thread's first sync waits
    store.RequestCheckpoint();
    for (int i = 0; i < 2000 && vfs.SyncsWaiting() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(vfs.SyncsWaiting(), 1) << "the checkpoint did not start";
    for (int level = 2; level <= 4; ++level) {
        store.SetInt("level", level);
        EXPECT_TRUE(store.TryFlush());
        EXPECT_TRUE(store.HasHeldChanges()) << "level " << level << " was committed beside the checkpoint";
    }
    EXPECT_EQ(PreferenceStore(dir.Path(), PreferenceStore::Access::ReadOnly).GetInt("level"), 1);
    vfs.HoldSyncs(false);
    store.WaitForCheckpoints();
    EXPECT_TRUE(store.TryFlush());
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(PreferenceStore(dir.Path(), PreferenceStore::Access::ReadOnly).GetInt("level"), 4);
}

// Another connection holding the write lock (the checkpoint thread starting the WAL over) makes a
// TryFlush hold its changes, not wait and not fail; the end of the frame writes them with what came
// since. Changes held too long are written by a TryFlush that waits for the lock.
TEST(PreferenceStore, TryFlushHoldsWhileTheFileIsLockedAndWritesLater) {
    testsupport::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.Path();
    engine::Runtime runtime(options);
    auto& store = PreferenceStore::AddTo(runtime);
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Flush());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.FilePath().c_str(), &other), SQLITE_OK);
    auto exec = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    auto saved = [&](const char* key) { return PreferenceStore(dir.Path(), PreferenceStore::Access::ReadOnly).GetInt(key); };

    exec("BEGIN IMMEDIATE");
    store.SetInt("level", 2);
    EXPECT_TRUE(store.TryFlush());
    store.SetInt("stage", 3);
    EXPECT_TRUE(store.TryFlush());
    EXPECT_TRUE(store.HasHeldChanges());
    EXPECT_FALSE(store.LastFlushFailed());
    EXPECT_TRUE(store.WriteError().empty()) << store.WriteError();
    store.FrameEnd(runtime);  // still locked: held on
    EXPECT_TRUE(store.HasHeldChanges());
    exec("COMMIT");
    store.FrameEnd(runtime);
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(saved("level"), 2);
    EXPECT_EQ(saved("stage"), 3);

    exec("BEGIN IMMEDIATE");
    store.SetInt("level", 4);
    EXPECT_TRUE(store.TryFlush());
    EXPECT_TRUE(store.HasPendingChanges());
    std::this_thread::sleep_for(std::chrono::milliseconds(PreferenceStore::MAX_HOLD_MILLISECONDS + 50));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    store.SetInt("level", 5);
    EXPECT_TRUE(store.TryFlush());
    release.join();
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(saved("level"), 5);
    sqlite3_close(other);
}

// A WAL that fills the disk anyway (the checkpoint thread fell behind) is moved into the database
// and started over by the flush that found the disk full, which then goes through.
TEST(PreferenceStore, AFlushThatFindsTheDiskFullCheckpointsAndTriesAgain) {
    testsupport::FaultyVfs vfs;
    testsupport::TempDir dir;
    PreferenceStore store(dir.Path());
    vfs.LimitWal(40 * 1024);
    const std::string value(3000, 'w');
    for (int i = 0; i < 100; ++i) {
        store.SetString("k" + std::to_string(i), value);
        ASSERT_TRUE(store.Flush()) << "flush " << i << ": " << store.WriteError();
    }
    EXPECT_FALSE(store.LastFlushFailed());
}

// A disk that fills up: the flush fails, says so once however often it is tried, keeps its changes
// and writes them as soon as there is room again.
TEST(PreferenceStore, FailedFlushIsReportedOnceAndRetried) {
    testsupport::TempDir dir;
    testsupport::FaultyVfs vfs;
    engine::LogCapture log;
    PreferenceStore store(dir.Path());
    store.SetInt("level", 3);
    ASSERT_TRUE(store.Flush());
    vfs.FailWrites(true);
    for (int level = 4; level <= 8; ++level) {
        store.SetInt("level", level);
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(store.LastFlushFailed());
        EXPECT_TRUE(store.HasPendingChanges());
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 1);
    // Under the store's category, so that a caller sorts it out without reading the words.
    for (const engine::LogEntry& e : log.Entries()) EXPECT_TRUE(PreferenceStore::LOG_CATEGORY.Owns(e)) << e.message;
    EXPECT_NE(store.WriteError().find("full"), std::string::npos) << store.WriteError();
    vfs.FailWrites(false);
    store.SetInt("other", 1);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.LastFlushFailed());
    EXPECT_TRUE(store.WriteError().empty());
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("level"), 8);
}

// Errors that say nothing about the bytes in the file never move it aside: it stays byte for byte,
// the store runs in memory (from the save, when it can still be read), and the next flush opens the
// file again. A save this run could not read is never written over; a file that was not there yet,
// or whose entries were read, gets this run's changes.
TEST(PreferenceStore, OpenErrorsLeaveTheFileAndAreRetriedAtTheNextFlush) {
    struct Case {
        const char* name;
        bool saved;     // a save is there when the store opens
        int error;
        bool readable;  // only opening for writing fails
    };
    const Case cases[] = {
        {"no permission", true, SQLITE_CANTOPEN, false},
        {"I/O error", true, SQLITE_IOERR, false},
        {"locked", true, SQLITE_BUSY, false},
        {"disk full, readable", true, SQLITE_FULL, true},
        {"no room for the -shm, readable", true, SQLITE_IOERR_SHMSIZE, true},
        {"no inodes, first run", false, SQLITE_CANTOPEN, false},
        {"disk full, first run", false, SQLITE_FULL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path file = dir.Path() / PreferenceStore::FILE_NAME;
        if (c.saved) {
            PreferenceStore saved(dir.Path());
            saved.SetInt("level", 21);
            ASSERT_TRUE(saved.Flush());
        }
        const std::string before = c.saved ? ReadFile(file) : "";
        const bool writesLater = !c.saved || c.readable;
        testsupport::FaultyVfs vfs;
        vfs.FailOpenOf(PreferenceStore::FILE_NAME, c.error, c.readable);
        engine::LogCapture log;
        {
            PreferenceStore store(dir.Path());
            EXPECT_FALSE(store.IsPersistent());
            EXPECT_TRUE(store.MovedAsidePath().empty());
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be opened"));
            EXPECT_EQ(store.GetInt("level"), c.readable ? 21 : 0);
            store.SetInt("played", 1);
            EXPECT_FALSE(store.Flush());  // the file still cannot be opened
            EXPECT_TRUE(store.LastFlushFailed());
            vfs.Clear();
            EXPECT_EQ(store.Flush(), writesLater);
            EXPECT_EQ(store.LastFlushFailed(), !writesLater);
        }
        EXPECT_TRUE(MovedAside(dir.Path()).empty());
        PreferenceStore after(dir.Path());
        EXPECT_EQ(after.GetInt("level"), c.saved ? 21 : 0);
        EXPECT_EQ(after.GetInt("played"), writesLater ? 1 : 0);
        if (!writesLater) {
            EXPECT_TRUE(ReadFile(file) == before) << "the save changed";
        }
    }
}

// A read-modify-write through BeginUpdate starts from what the file holds at that moment, not from
// what the store read when it opened: another connection's save in between is not lost.
TEST(PreferenceStore, BeginUpdateReadsTheFileAgain) {
    testsupport::TempDir dir;
    PreferenceStore tool(dir.Path());
    tool.SetInt("mine", 1);  // pending before the update: kept on top
    {
        PreferenceStore other(dir.Path());
        other.SetString("bucket", "other's");
        other.SetInt("mine", 0);
        ASSERT_TRUE(other.Flush());
    }
    ASSERT_TRUE(tool.BeginUpdate());
    EXPECT_EQ(tool.GetString("bucket"), "other's");
    EXPECT_EQ(tool.GetInt("mine"), 1);
    tool.SetString("bucket", tool.GetString("bucket") + " + tool's");
    ASSERT_TRUE(tool.Flush());
    // Nothing pending: the update ends without a write.
    ASSERT_TRUE(tool.BeginUpdate());
    EXPECT_TRUE(tool.Flush());

    PreferenceStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetString("bucket"), "other's + tool's");
    EXPECT_EQ(reopened.GetInt("mine"), 1);
    EXPECT_FALSE(PreferenceStore({}).BeginUpdate());  // nothing to update in memory only
}

// A small tmpfs mounted for one test (root only), read-only once filled.
class ScratchMount {
public:
    explicit ScratchMount(const fs::path& at) : m_at(at) {
        fs::create_directories(at);
        m_mounted = geteuid() == 0 && Run("mount -t tmpfs -o size=1m tmpfs " + Quoted()) == 0;
    }
    ~ScratchMount() {
        if (m_mounted) Run("umount " + Quoted());
    }
    bool Mounted() const { return m_mounted; }
    bool MakeReadOnly() { return Run("mount -o remount,ro " + Quoted()) == 0; }

private:
    static int Run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }
    std::string Quoted() const { return "'" + m_at.string() + "'"; }
    fs::path m_at;
    bool m_mounted = false;
};

// On a read-only filesystem no -shm file can be made beside a WAL, yet the WAL holds the newest
// commits: the whole save is read, for reading tools and for a game alike.
TEST(PreferenceStore, ReadOnlyFilesystemWithAWalAndNoShmIsRead) {
    testsupport::TempDir dir;
    ScratchMount mount(dir.Path() / "ro");
    if (!mount.Mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
    {
        PreferenceStore writer(dir.Path() / "src");
        writer.SetInt("level", 21);
        ASSERT_TRUE(writer.Flush());
        writer.Checkpoint();
        writer.SetString("newest", "in the WAL only");
        ASSERT_TRUE(writer.Flush());
        // A copy as a crash would leave it: the database, its WAL, no -shm.
        for (const char* name : {"prefs.db", "prefs.db-wal"})
            fs::copy_file(dir.Path() / "src" / name, dir.Path() / "ro" / name);
    }
    ASSERT_TRUE(mount.MakeReadOnly());
    const fs::path tmp = dir.Path() / "tmp";
    fs::create_directories(tmp);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    for (auto access : {PreferenceStore::Access::ReadOnly, PreferenceStore::Access::ReadWrite}) {
        SCOPED_TRACE(access == PreferenceStore::Access::ReadOnly ? "reading" : "a game");
        engine::LogCapture log;
        PreferenceStore store(dir.Path() / "ro", access);
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("level"), 21);
        EXPECT_EQ(store.GetString("newest"), "in the WAL only");
        store.SetInt("level", 22);
        EXPECT_FALSE(store.Flush());
    }
    if (oldTmp)
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // The private copy it read went with the store.
    EXPECT_TRUE(fs::is_empty(tmp));
}

TEST(PreferenceStore, PauseOfTheRuntimeCheckpointsOffTheFrameThread) {
    testsupport::TempDir dir;
    engine::RuntimeOptions options;
    options.dataDir = dir.Path();
    engine::Runtime runtime(options);
    auto& store = PreferenceStore::AddTo(runtime);
    EXPECT_EQ(runtime.GetSystem<PreferenceStore>(), &store);
    store.SetString("k", std::string(10000, 'x'));
    ASSERT_TRUE(store.Flush());
    const fs::path file = store.FilePath();
    const fs::path wal = file.string() + "-wal";
    // Both sizes are taken before the pause, while the 10,000-byte value is still in the WAL.
    // Copying it over must add at least two pages of 4096 bytes, the 8192 checked below.
    const auto fileBefore = fs::file_size(file);
    const auto walBefore = fs::file_size(wal);
    EXPECT_GT(walBefore, 0u);
    runtime.SetPaused(true);
    // The checkpoint runs on another thread, so the file sizes say nothing until it has finished.
    store.WaitForCheckpoints();
    // The database file now holds the entry, and the next write starts the WAL over rather than
    // growing it.
    EXPECT_GE(fs::file_size(file), fileBefore + 8192u);
    // Same key and same length as before, so this flush needs about as much WAL as the first.
    // Appended to the old log it would exceed walBefore.
    store.SetString("k", std::string(10000, 'y'));
    ASSERT_TRUE(store.Flush());
    EXPECT_LE(fs::file_size(wal), walBefore);
    // And what was written last is what a fresh open reads.
    runtime.SetPaused(false);
    // The first store is still open, so the new one must find the value whether it is in the main
    // file or still in the WAL.
    PreferenceStore reopened(dir.Path());
    EXPECT_EQ(reopened.GetString("k"), std::string(10000, 'y'));
}

}  // namespace
