#pragma once
// The platform key-value preference store: typed entries (string, 32-bit int, 32-bit float) by key.
//
// - Reads come from an in-memory image loaded when the store opens; writes change that image and mark
//   the key changed. Nothing reaches the disk before Flush().
// - Flush() writes every changed entry in one SQLite transaction (WAL journal), so a crash at any
//   moment leaves each entry at its old or at its new flushed value.
// - Automatic WAL checkpoints are off: a checkpoint costs milliseconds (hundreds on a slow disk) and
//   must not land inside a save or a frame. RequestCheckpoint() hands it to a thread of the store's
//   own with connections of its own, which copies the WAL into the database without blocking
//   writers and then starts the WAL over (cut back to WAL_SIZE_LIMIT) in a commit of its own, so the
//   sync that comes with a restart is that thread's too. Pause asks for one, and so does a flush
//   once the WAL passes CHECKPOINT_PAGES or the last request is CHECKPOINT_INTERVAL old.
// - TryFlush() is the flush for the frame thread: it never waits for a lock or a checkpoint. While the
//   checkpoint thread works (its syncs of the same files would stall a commit beside them), when it
//   holds the write lock for its restart, or when the WAL is past WAL_HARD_LIMIT_PAGES
//   (saves in a burst faster than checkpoints), the changes stay pending and the next TryFlush
//   or the end of the frame writes them (merged); changes held MAX_HOLD_MILLISECONDS are written even
//   if that means a wait.
//   Flush() always writes (or fails), waiting when it must; past WAL_HARD_LIMIT_PAGES it waits for
//   the checkpoint thread. Either way the WAL stays small on a small disk.
//   A flush that finds the disk full checkpoints on the calling thread and tries once more.
//   Checkpoint() does the whole job on the calling thread (tools, tests); closing the store does it too.
// - Only a file that is damaged (not a database, a failed integrity check, a table of another shape,
//   a FIFO or a device in its place) is moved aside under a time-stamped name (never deleted); the store then starts empty. Any other
//   error opening it (no space, no inodes, no permission, an I/O error, a lock) leaves the file where
//   it is: the store runs in memory (from the file's entries if it can still be read), says why in one
//   line, and the next Flush tries to open the file again. A file whose entries this run could not
//   read is never written over by this run.
// - A Flush that fails keeps its changes pending for the next one; the first failure in a row goes
//   to the log (one line), and LastFlushFailed() stays true until a Flush succeeds.
// - An empty data directory gives a store in memory only (tests, tools).
// - A data folder that is not writable is opened read-only: its entries are read, and every Flush
//   fails with WriteError() saying why. Access::ReadOnly (tools that only read) does the same and
//   never creates the folder or the file. A WAL in a folder that cannot hold its -shm file (a
//   read-only filesystem) is read through a private copy of the two files in the temporary folder.
//
// A RuntimeSystem so that code reaches it through runtime.GetSystem<engine::PreferenceStore>().
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/System.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore : public RuntimeSystem {
public:
    using Value = std::variant<std::string, int32_t, float>;

    static constexpr const char* FILE_NAME = "prefs.db";
    // Everything the store logs comes under this category: its failures are about the disk, not
    // about the game that is playing.
    static constexpr LogCategory LOG_CATEGORY{"PreferenceStore"};
    // Flush() asks for a background checkpoint each time the WAL has grown by this many pages (of
    // 4 KB), or when the last request is this old, so it cannot grow without bound in a run that
    // never pauses.
    static constexpr int CHECKPOINT_PAGES = 16;
    static constexpr int CHECKPOINT_INTERVAL_SECONDS = 30;
    // Past this many pages (flushes faster than the thread's checkpoints can let the WAL start over)
    // TryFlush holds its changes and Flush waits for the thread. A disk too small even for this is
    // handled by the retry of a flush that finds it full.
    static constexpr int WAL_HARD_LIMIT_PAGES = 256;
    // The longest TryFlush holds changes before it writes them at any cost: what a crash can lose.
    static constexpr int MAX_HOLD_MILLISECONDS = 500;
    // How long a flush that may wait waits for a lock another connection holds.
    static constexpr int BUSY_TIMEOUT_MILLISECONDS = 2000;
    // What a WAL that starts over is cut back to.
    static constexpr int WAL_SIZE_LIMIT = 64 * 1024;

    enum class Access { ReadWrite, ReadOnly };

    // dataDir empty: memory only. With ReadWrite the folder is created when missing.
    explicit PreferenceStore(std::filesystem::path dataDir, Access access = Access::ReadWrite);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Adds a store for the runtime's data directory (RuntimeOptions::dataDir) to the runtime.
    static PreferenceStore& AddTo(class Runtime& runtime);

    // --- reads (from memory). A typed read of an entry of another type gives the default, except
    // that GetFloat also reads an int entry.
    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    const Value* Find(std::string_view key) const;
    const std::map<std::string, Value, std::less<>>& Entries() const { return m_entries; }

    // --- writes (to memory, until Flush)
    void SetString(std::string_view key, std::string value);
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void Set(std::string_view key, Value value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every changed entry in one transaction. False when the write failed or the data folder
    // could not be opened for writing (WriteError says why); the changes then stay pending.
    bool Flush();
    // The same without ever waiting (see above): true unless a write failed; HasPendingChanges()
    // tells whether the changes were held for the next call.
    bool TryFlush();
    // Why the last Flush failed or why the store cannot write; empty while writes reach the disk.
    const std::string& WriteError() const { return m_writeError; }
    // True from a Flush that could not write its changes until one that could.
    bool LastFlushFailed() const { return m_flushFailed; }
    // Starts a write transaction and reads every entry again inside it; the next Flush commits it.
    // A read-modify-write between the two (a tool changing one bucket) then loses nothing to another
    // connection writing the same file. False (nothing started) when the store cannot write.
    bool BeginUpdate();
    bool HasPendingChanges() const { return m_clearAll || !m_changed.empty(); }
    // Pending because a TryFlush held them (the next frame tries again), not because none was asked.
    bool HasHeldChanges() const { return m_heldSince != 0 && HasPendingChanges(); }
    // Moves the WAL into the database file and empties it, on the calling thread.
    void Checkpoint();
    // The same without waiting: the store's checkpoint thread does it (at once when in memory).
    void RequestCheckpoint();
    // Until the requested checkpoints have run (tests, tools).
    void WaitForCheckpoints();

    bool IsPersistent() const { return m_db != nullptr; }
    bool IsReadOnly() const { return m_readOnly; }
    const std::filesystem::path& FilePath() const { return m_path; }  // empty when in memory
    // Where the last damaged database was moved to; empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return m_movedAside; }

    // RuntimeSystem
    void FrameEnd(Runtime& runtime) override;  // writes changes a TryFlush held, without waiting
    void Pause(Runtime& runtime, bool paused) override;
    void Shutdown(Runtime& runtime) override;

private:
    using EntryMap = std::map<std::string, Value, std::less<>>;
    enum class OpenResult { Ok, Damaged, Unavailable };
    OpenResult TryOpen(std::string& error, EntryMap& loaded);
    int OpenForReading();
    int OpenCopyForReading();
    bool LoadAll(std::string& error, int& code, EntryMap& loaded);
    bool MoveAside();
    bool Reopen();
    bool ReadWhatCanBeRead();
    void Close(bool writePending = true);
    bool Commit(std::string& error, int& code);
    bool FlushChanges(bool mayHold);
    bool WriteChanges(std::string& error);
    void RemoveReadCopy();
    static int WalHook(void* self, sqlite3*, const char*, int pages);
    static int BusyWait(void* self, int count);

    std::filesystem::path m_path;
    std::filesystem::path m_movedAside;
    std::filesystem::path m_unopened;  // the file that could not be opened; Flush tries it again
    bool m_unopenedHeldData = false;   // it was there and its entries could not even be read
    std::filesystem::path m_readCopy;  // a private copy read in place of a WAL no -shm can be made for
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    int m_walPages = 0;           // frames in the WAL after the latest commit
    int m_walPagesAtRequest = 0;  // the same when the latest background checkpoint was asked for
    std::map<std::string, Value, std::less<>> m_entries;
    std::set<std::string, std::less<>> m_changed;  // set or deleted since the last flush
    bool m_clearAll = false;                        // DeleteAll since the last flush
    bool m_readOnly = false;                        // opened for reading only: Flush fails
    std::string m_writeError;
    bool m_flushFailed = false;
    bool m_inUpdate = false;  // BeginUpdate's transaction is open
    int64_t m_lastRequestTime = 0;  // steady milliseconds of the latest checkpoint request
    int64_t m_heldSince = 0;        // the same of the first TryFlush that held the pending changes; 0: none held
    bool m_mayWait = true;          // a lock another connection holds is waited for (BUSY_TIMEOUT)
    int64_t m_busySince = 0;        // when the current wait for a lock began
    uint64_t m_restartsSeen = 0;    // the checkpoint thread's WAL restarts this connection knows of

    class Checkpointer;
    std::unique_ptr<Checkpointer> m_checkpointer;  // started with the first request
};

}  // namespace engine
