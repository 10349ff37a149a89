#include "engine/prefs/PreferenceStore.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <thread>

#include <sqlite3.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

enum Kind : int { KIND_STRING = 0, KIND_INT = 1, KIND_FLOAT = 2 };

const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// What an open or a read reports when the file itself is damaged, or is some other program's
// database. Every other code (no space, no inodes, no permission, an I/O error, a lock) says nothing
// about the bytes in the file: it is left where it is.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT || primary == SQLITE_ERROR;
}

int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string TimeStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

// A thread with two connections of its own to the store's file that keeps the WAL small without
// ever making the frame thread wait or sync:
// - `m_db` runs passive checkpoints (no lock a writer waits for) and, once one has copied the whole
//   WAL, starts the WAL over by a one-page commit of its own, written while it holds the write lock.
//   The first commit after a restart syncs the WAL's header and cuts the file back: that cost is
//   this thread's. A flush that finds the lock taken keeps its changes for its next try.
// - `m_pinDb` holds a read transaction open between checkpoints. A writer starts the WAL over only
//   when no reader uses it, so a flush on the frame thread never does; the pin moves up to the
//   newest commit before each checkpoint, so it never holds one back.
class PreferenceStore::Checkpointer {
public:
    explicit Checkpointer(std::filesystem::path path) : m_path(std::move(path)), m_thread([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            // A checkpoint under way stops at its next page; the store's close finishes the job.
            if (m_db) sqlite3_interrupt(m_db);
        }
        m_requested.fetch_add(1);
        m_requested.notify_all();
        m_thread.join();
    }
    // The frame thread's calls take no lock: a thread preempted while holding one would stall it.
    void Request() {
        m_requested.fetch_add(1);
        m_requested.notify_one();
    }
    bool Idle() const { return m_finished.load() >= m_requested.load(); }
    void Wait() {
        for (uint64_t finished = m_finished.load(); finished < m_requested.load() && !m_stop; finished = m_finished.load())
            m_finished.wait(finished);
    }
    // Waits for the requested checkpoints and lets go of the pin, so that a checkpoint on another
    // connection can copy the whole WAL and truncate it. The next request takes the pin again.
    void Release() {
        Wait();
        std::lock_guard lock(m_mutex);
        if (m_pinDb) Unpin(m_pinDb);
    }
    // How many times this thread has started the WAL over.
    uint64_t Restarts() const { return m_restarts.load(std::memory_order_relaxed); }

private:
    static sqlite3* OpenConnection(const std::filesystem::path& path) {
        sqlite3* db = nullptr;
        // A first read shows the connection that the file is in WAL mode; until then a checkpoint
        // request is a no-op.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
            LOG_CATEGORY.Warning("no checkpoint connection (" + std::string(db ? sqlite3_errmsg(db) : "open failed") +
                         "); the WAL waits for an explicit checkpoint or the close");
            sqlite3_close_v2(db);
            return nullptr;
        }
        // Closing this connection must not checkpoint in full: the store's own close does that.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // A WAL that starts over here is cut back to this size.
        sqlite3_exec(db, ("PRAGMA journal_size_limit=" + std::to_string(WAL_SIZE_LIMIT)).c_str(), nullptr, nullptr, nullptr);
        // This thread may wait for a flush; a flush never waits for this thread.
        sqlite3_busy_timeout(db, 500);
        sqlite3_wal_autocheckpoint(db, 0);
        return db;
    }
    static void Pin(sqlite3* db) {
        if (!sqlite3_get_autocommit(db)) return;
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
        // The read transaction starts at the first read.
        if (sqlite3_exec(db, "SELECT 1 FROM prefs LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    static void Unpin(sqlite3* db) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    static int CountFrames(void* frames, sqlite3*, const char*, int pages) {
        *static_cast<int*>(frames) = pages;
        return SQLITE_OK;
    }

    void Run() {
        // Opened here: opening costs the caller's frame nothing.
        sqlite3* db = OpenConnection(m_path);
        sqlite3* pin = db ? OpenConnection(m_path) : nullptr;
        if (db) sqlite3_wal_hook(db, &Checkpointer::CountFrames, &m_framesAfterCommit);
        {
            std::lock_guard lock(m_mutex);
            m_db = db;
            m_pinDb = pin;
        }
        for (;;) {
            const uint64_t upTo = m_requested.load();
            if (m_stop) break;
            if (m_finished.load() >= upTo) {
                m_requested.wait(upTo);
                continue;
            }
            if (db) CheckpointAndRestart(db, pin);
            m_finished.store(upTo);
            m_finished.notify_all();
        }
        {
            std::lock_guard lock(m_mutex);
            m_db = nullptr;
            m_pinDb = nullptr;
        }
        m_finished.notify_all();
        if (pin) Unpin(pin);
        sqlite3_close_v2(pin);
        sqlite3_close_v2(db);
    }

    void CheckpointAndRestart(sqlite3* db, sqlite3* pin) {
        if (m_stop) return;
        // The pin moves up to the newest commit so that this checkpoint can copy all of it.
        if (pin) {
            Unpin(pin);
            Pin(pin);
        }
        int log = -1, copied = -1;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
        if (rc != SQLITE_OK) {
            // Once until one succeeds: on a full disk every request would say the same.
            const bool quiet = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_INTERRUPT;
            if (!quiet && !m_warned)
                LOG_CATEGORY.Warning(std::string("background checkpoint failed (") + sqlite3_errmsg(db) + ")");
            m_warned = m_warned || !quiet;
            return;
        }
        m_warned = false;
        if (log <= 0 || copied != log) return;  // a flush came in meanwhile: the next request restarts
        if (m_stop) return;                      // closing: the store's close empties the WAL itself
        // Everything is copied. Under the write lock, with the pin let go, the next commit starts the
        // WAL over; user_version is written back unchanged for it. A flush that got in first (it
        // then appended, nothing copied is lost) leaves the restart to the next request.
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
        if (pin) Unpin(pin);
        sqlite3_stmt* read = nullptr;
        int version = -1;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK && sqlite3_step(read) == SQLITE_ROW)
            version = sqlite3_column_int(read, 0);
        sqlite3_finalize(read);
        m_framesAfterCommit = -1;
        const bool ok = version >= 0 &&
                        sqlite3_exec(db, ("PRAGMA user_version=" + std::to_string(version)).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // A WAL that started over holds this one commit.
        if (ok && m_framesAfterCommit >= 0 && m_framesAfterCommit <= 2) m_restarts.fetch_add(1, std::memory_order_relaxed);
        if (pin) Pin(pin);
    }

    const std::filesystem::path m_path;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;     // set and cleared by the thread, under the mutex
    sqlite3* m_pinDb = nullptr;  // the same; used by others only while the thread is idle
    std::atomic<uint64_t> m_requested{0}, m_finished{0};
    std::atomic<bool> m_stop{false};
    bool m_warned = false;  // the thread's own: a failure was logged
    int m_framesAfterCommit = -1;  // the thread's own: frames in the WAL after its latest commit
    std::atomic<uint64_t> m_restarts{0};
    std::thread m_thread;  // last: it starts once the rest is ready
};

PreferenceStore::PreferenceStore(std::filesystem::path dataDir, Access access) : m_readOnly(access == Access::ReadOnly) {
    if (dataDir.empty()) return;
    std::error_code ec;
    if (m_readOnly) {
        m_writeError = "the store was opened for reading only";
        if (!std::filesystem::is_directory(dataDir, ec)) return;  // nothing saved yet: an empty store
    } else {
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            m_writeError = "cannot create the data folder " + dataDir.string() + " (" + ec.message() + ")";
            LOG_CATEGORY.Error(m_writeError + "; preferences are kept in memory only");
            return;
        }
        if (::access(dataDir.c_str(), W_OK) != 0) {
            m_readOnly = true;
            m_writeError = "the data folder " + dataDir.string() + " is not writable";
            LOG_CATEGORY.Error(m_writeError + "; its entries are read and changes are not saved");
        }
    }
    m_path = dataDir / FILE_NAME;
    const bool existed = std::filesystem::exists(m_path, ec);
    if (m_readOnly && !existed) {
        m_path.clear();
        return;
    }

    std::string error;
    EntryMap loaded;
    OpenResult result = TryOpen(error, loaded);
    if (result == OpenResult::Damaged && !m_readOnly) {
        if (MoveAside()) {
            LOG_CATEGORY.Error(m_path.string() + " cannot be read (" + error + "); moved it to " +
                       m_movedAside.string() + " and started empty");
            result = TryOpen(error, loaded);
        } else {
            result = OpenResult::Unavailable;
        }
    }
    if (result == OpenResult::Ok) {
        m_entries = std::move(loaded);
        return;
    }
    m_writeError = m_path.string() + " cannot be opened (" + error + ")";
    if (m_readOnly) {
        LOG_CATEGORY.Error(m_writeError + "; preferences are kept in memory only");
    } else {
        // Left where it is: it may well be intact. The next save tries again.
        m_unopened = m_path;
        m_unopenedHeldData = existed && !ReadWhatCanBeRead();
        LOG_CATEGORY.Error(m_writeError + "; it is left as it is" +
                   (existed && !m_unopenedHeldData ? ", its entries were read" : "") +
                   ", changes are kept in memory and saved once it opens");
    }
    m_path.clear();
}

bool PreferenceStore::ReadWhatCanBeRead() {
    // A file that cannot be opened for writing (no room for its -shm, say) may still be read: the run
    // then goes on from the save rather than from nothing.
    EntryMap read;
    std::string error;
    const bool wasReadOnly = m_readOnly;
    m_readOnly = true;
    const bool ok = TryOpen(error, read) == OpenResult::Ok;
    Close(false);
    RemoveReadCopy();
    m_readOnly = wasReadOnly;
    if (ok) m_entries = std::move(read);
    return ok;
}

PreferenceStore::~PreferenceStore() {
    // A store that could not open its file tries once more on the way out.
    if (!m_db && !m_unopened.empty() && HasPendingChanges()) Flush();
    Close();
    RemoveReadCopy();
}

PreferenceStore& PreferenceStore::AddTo(Runtime& runtime) {
    return *runtime.AddSystem<PreferenceStore>(runtime.Options().dataDir);
}

PreferenceStore::OpenResult PreferenceStore::TryOpen(std::string& error, EntryMap& loaded) {
    loaded.clear();
    error.clear();
    {
        // A FIFO would block the first read for ever, a device would never end: neither is a store.
        std::error_code ec;
        const auto status = std::filesystem::status(m_path, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            error = "not a regular file";
            return OpenResult::Damaged;
        }
    }
    int rc = SQLITE_OK;
    if (m_readOnly) {
        rc = OpenForReading();
    } else {
        rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK && sqlite3_db_readonly(m_db, "main") == 1) {
            // A write-protected file opens read-only: read it rather than take it for damaged.
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            m_readOnly = true;
            m_writeError = m_path.string() + " is not writable";
            LOG_CATEGORY.Error(m_writeError + "; its entries are read and changes are not saved");
            rc = OpenForReading();
        }
    }
    auto fail = [&](int code) {
        if (error.empty()) error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        Close();
        loaded.clear();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, &PreferenceStore::BusyWait, this);

    // NORMAL in WAL mode keeps every commit atomic across a crash of the process; only a power loss
    // can roll back the latest commits, and never half of one.
    const std::string sizeLimit = "PRAGMA journal_size_limit=" + std::to_string(WAL_SIZE_LIMIT);
    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", sizeLimit.c_str(), SCHEMA};
    for (const char* sql : setup) {
        if (m_readOnly) break;
        rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(sqlite3_extended_errcode(m_db));
    }
    sqlite3_wal_autocheckpoint(m_db, 0);
    sqlite3_wal_hook(m_db, &PreferenceStore::WalHook, this);

    {
        Statement check;
        rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return fail(rc);
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!text || std::string_view(text) != "ok") {
            error = "integrity check: " + std::string(text ? text : "no answer");
            return fail(SQLITE_CORRUPT);
        }
    }
    if (!LoadAll(error, rc, loaded)) return fail(rc);
    rc = sqlite3_prepare_v3(m_db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(m_db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &m_delete,
                                nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    m_lastRequestTime = SteadyMilliseconds();
    return OpenResult::Ok;
}

int PreferenceStore::OpenForReading() {
    // A WAL left behind (or kept by a running game) holds the newest commits: read through it.
    std::error_code ec;
    if (std::filesystem::exists(m_path.string() + "-wal", ec)) {
        int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        // The open is lazy: the first read finds out whether the shared-memory file can be had.
        if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK || IsDamage(rc)) return rc;
        // A read-only folder cannot hold the -shm file a WAL is read through: read a private copy.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return OpenCopyForReading();
    }
    // Without one the file alone is the whole store. Read as unchanging, it needs no shared-memory
    // file, which a read-only folder could not hold, and leaves nothing behind.
    std::string uri = "file:";
    for (char c : std::filesystem::absolute(m_path, ec).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    return sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

int PreferenceStore::OpenCopyForReading() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "emberblade-prefs-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return SQLITE_CANTOPEN;
    m_readCopy = pattern;
    const std::filesystem::path copy = m_readCopy / FILE_NAME;
    std::filesystem::copy_file(m_path, copy, ec);
    if (!ec) std::filesystem::copy_file(m_path.string() + "-wal", copy.string() + "-wal", ec);
    if (ec) {
        RemoveReadCopy();
        return SQLITE_CANTOPEN;
    }
    int rc = sqlite3_open_v2(copy.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) LOG_CATEGORY.Info("read " + m_path.string() + " and its WAL through a copy (no -shm file can be made beside it)");
    return rc;
}

void PreferenceStore::RemoveReadCopy() {
    if (m_readCopy.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_readCopy, ec);
    m_readCopy.clear();
}

bool PreferenceStore::LoadAll(std::string& error, int& code, EntryMap& loaded) {
    Statement select;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, kind, value FROM prefs", -1, &select.stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
        code = sqlite3_extended_errcode(m_db);
        return false;
    }
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        auto* keyBytes = static_cast<const char*>(sqlite3_column_blob(select.stmt, 0));
        std::string key(keyBytes ? keyBytes : "", static_cast<size_t>(sqlite3_column_bytes(select.stmt, 0)));
        int kind = sqlite3_column_int(select.stmt, 1);
        int type = sqlite3_column_type(select.stmt, 2);
        if (kind == KIND_STRING && (type == SQLITE_BLOB || type == SQLITE_TEXT)) {
            auto* bytes = static_cast<const char*>(sqlite3_column_blob(select.stmt, 2));
            loaded[key] = std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(select.stmt, 2)));
        } else if (kind == KIND_INT && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(select.stmt, 2);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
                LOG_CATEGORY.Error("entry '" + key + "' holds an integer out of range; skipped");
                continue;
            }
            loaded[key] = static_cast<int32_t>(v);
        } else if (kind == KIND_FLOAT && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            loaded[key] = static_cast<float>(sqlite3_column_double(select.stmt, 2));
        } else {
            // Left in the file: a later version may know what it is.
            LOG_CATEGORY.Error("entry '" + key + "' has an unknown form; skipped");
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(m_db);
        code = sqlite3_extended_errcode(m_db);
        return false;
    }
    return true;
}

bool PreferenceStore::MoveAside() {
    std::string base = m_path.string() + ".unreadable-" + TimeStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    std::filesystem::rename(m_path, target, ec);
    if (ec) {
        LOG_CATEGORY.Error("cannot move " + m_path.string() + " aside (" + ec.message() + ")");
        return false;
    }
    // The WAL may hold the newest commits; it travels with its database.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = m_path.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, target.string() + suffix, ec);
    }
    m_movedAside = target;
    return true;
}

bool PreferenceStore::Reopen() {
    std::string error;
    EntryMap loaded;
    m_path = m_unopened;
    const OpenResult result = TryOpen(error, loaded);
    if (result != OpenResult::Ok) {
        m_path.clear();
        m_writeError = m_unopened.string() + " cannot be opened (" + error + ")";
        return false;
    }
    if (m_unopenedHeldData && !loaded.empty()) {
        // This run started without these entries; what it holds would replace a save it never saw.
        Close(false);
        m_path.clear();
        m_writeError = m_unopened.string() + " holds saved data this run could not read when it started; it is left as it is";
        LOG_CATEGORY.Error(m_writeError + " and this run's changes are not saved");
        m_unopened.clear();
        return false;
    }
    // Every entry this run holds was set in it, so the pending changes are the whole store.
    LOG_CATEGORY.Info(m_unopened.string() + " opened at last");
    m_unopened.clear();
    return true;
}

void PreferenceStore::Close(bool writePending) {
    // A store that closes in order writes what it was given.
    if (writePending && m_db && m_upsert && m_delete && HasPendingChanges()) Flush();
    if (m_db && m_inUpdate && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inUpdate = false;
    m_checkpointer.reset();
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    m_upsert = m_delete = nullptr;
    if (m_db) {
        sqlite3_close_v2(m_db);  // the last connection's close checkpoints and removes the WAL
        m_db = nullptr;
    }
}

// ---------------------------------------------------------------- reads

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Value* v = Find(key))
        if (auto* s = std::get_if<std::string>(v)) return *s;
    return std::string(defaultValue);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    if (const Value* v = Find(key))
        if (auto* i = std::get_if<int32_t>(v)) return *i;
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    if (const Value* v = Find(key)) {
        if (auto* f = std::get_if<float>(v)) return *f;
        if (auto* i = std::get_if<int32_t>(v)) return static_cast<float>(*i);
    }
    return defaultValue;
}

// ---------------------------------------------------------------- writes

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        m_entries.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    m_changed.emplace(key);
}

void PreferenceStore::SetString(std::string_view key, std::string value) { Set(key, Value(std::move(value))); }
void PreferenceStore::SetInt(std::string_view key, int32_t value) { Set(key, Value(value)); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Set(key, Value(value)); }

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return;
    m_entries.erase(it);
    m_changed.emplace(key);
}

void PreferenceStore::DeleteAll() {
    m_entries.clear();
    m_changed.clear();
    m_clearAll = true;
}

// ---------------------------------------------------------------- flush

bool PreferenceStore::WriteChanges(std::string& error) {
    auto step = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(m_db);
            return false;
        }
        return true;
    };
    if (m_clearAll && sqlite3_exec(m_db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    for (const std::string& key : m_changed) {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            sqlite3_bind_blob64(m_delete, 1, key.data(), key.size(), SQLITE_STATIC);
            if (!step(m_delete)) return false;
            continue;
        }
        sqlite3_bind_blob64(m_upsert, 1, key.data(), key.size(), SQLITE_STATIC);
        int rc = SQLITE_OK;
        if (auto* s = std::get_if<std::string>(&it->second)) {
            sqlite3_bind_int(m_upsert, 2, KIND_STRING);
            // A zero-length blob bound from a null pointer would store NULL.
            rc = sqlite3_bind_blob64(m_upsert, 3, s->empty() ? "" : s->data(), s->size(), SQLITE_STATIC);
        } else if (auto* i = std::get_if<int32_t>(&it->second)) {
            sqlite3_bind_int(m_upsert, 2, KIND_INT);
            rc = sqlite3_bind_int(m_upsert, 3, *i);
        } else {
            sqlite3_bind_int(m_upsert, 2, KIND_FLOAT);
            rc = sqlite3_bind_double(m_upsert, 3, static_cast<double>(std::get<float>(it->second)));
        }
        if (rc != SQLITE_OK) {
            error = "entry '" + key + "': " + sqlite3_errstr(rc);
            sqlite3_reset(m_upsert);
            sqlite3_clear_bindings(m_upsert);
            return false;
        }
        if (!step(m_upsert)) return false;
    }
    return true;
}

bool PreferenceStore::BeginUpdate() {
    if (m_inUpdate) return true;
    if (!m_db && !m_unopened.empty() && !Reopen()) return false;
    if (!m_db || m_readOnly) return false;
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_writeError = "writing " + m_path.string() + " failed (" + sqlite3_errmsg(m_db) + ")";
        return false;
    }
    std::string error;
    int code = SQLITE_OK;
    EntryMap loaded;
    if (!LoadAll(error, code, loaded)) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_writeError = "reading " + m_path.string() + " failed (" + error + ")";
        return false;
    }
    // Changes made before this point are kept on top of what the file holds now.
    for (const std::string& key : m_changed) {
        if (auto it = m_entries.find(key); it != m_entries.end())
            loaded[key] = it->second;
        else
            loaded.erase(key);
    }
    if (m_clearAll)
        std::erase_if(loaded, [&](const auto& entry) { return !m_changed.count(entry.first); });
    m_entries = std::move(loaded);
    m_inUpdate = true;
    return true;
}

bool PreferenceStore::Commit(std::string& error, int& code) {
    bool ok = m_inUpdate || sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    m_inUpdate = false;
    if (ok) ok = WriteChanges(error);
    else error = sqlite3_errmsg(m_db);
    if (ok && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
        ok = false;
    }
    if (!ok) {
        code = sqlite3_extended_errcode(m_db);
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

bool PreferenceStore::Flush() { return FlushChanges(false); }

bool PreferenceStore::TryFlush() { return FlushChanges(true); }

bool PreferenceStore::FlushChanges(bool mayHold) {
    if (!HasPendingChanges()) {
        if (m_inUpdate) {
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            m_inUpdate = false;
        }
        return true;
    }
    auto failed = [&] {
        m_flushFailed = true;
        return false;
    };
    if (m_readOnly) return failed();  // said once, when it was opened
    if (!m_db && !m_unopened.empty() && !Reopen()) return failed();
    if (!m_db && !m_writeError.empty()) return failed();
    if (!m_db) {
        m_changed.clear();
        m_clearAll = false;
        return true;
    }
    const int64_t now = SteadyMilliseconds();
    if (m_checkpointer && m_checkpointer->Restarts() != m_restartsSeen) {
        // The WAL has started over since this connection last wrote to it.
        m_restartsSeen = m_checkpointer->Restarts();
        m_walPages = m_walPagesAtRequest = 0;
    }
    // Changes held longer than this are written even if that means a wait.
    const bool hold = mayHold && !m_inUpdate && (m_heldSince == 0 || now - m_heldSince < MAX_HOLD_MILLISECONDS);
    auto held = [&] {
        if (m_heldSince == 0) m_heldSince = now;
        return true;
    };
    if (hold && m_walPages > WAL_HARD_LIMIT_PAGES) {
        // Saves came faster than the checkpoint thread could start the WAL over: hold them (they
        // merge in memory) until it has.
        if (!m_checkpointer || m_checkpointer->Idle()) RequestCheckpoint();
        return held();
    }
    // While the checkpoint thread works, a commit here would meet its syncs: appending to a WAL page
    // that is being written back waits for the disk, and SQLite's shared-memory mutex and the file's
    // block allocation are taken by both. The thread only starts on a request from here and takes a
    // few milliseconds, so the changes wait for it (merged in memory) rather than the frame.
    if (hold && m_checkpointer && !m_checkpointer->Idle()) return held();
    std::string error;
    int code = SQLITE_OK;
    m_mayWait = !hold;
    bool ok = Commit(error, code);
    m_mayWait = true;
    if (!ok && hold && (code & 0xff) == SQLITE_BUSY) return held();  // the checkpoint thread has the lock for a moment
    if (!ok && (code & 0xff) == SQLITE_FULL) {
        // The WAL may be what fills the disk: move it into the database, cut it back and try again.
        // Said once with the failure below, not per attempt.
        if (m_checkpointer) m_checkpointer->Release();
        if (sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK)
            m_walPages = m_walPagesAtRequest = 0;
        error.clear();
        ok = Commit(error, code);
    }
    if (!ok) {
        m_heldSince = 0;  // a failed write waits for the next save, not for the next frame
        const bool first = !m_flushFailed;
        m_writeError = "writing " + m_path.string() + " failed (" + error + ")";
        if (first) LOG_CATEGORY.Error(m_writeError + "; the changes stay pending and every save tries again");
        return failed();
    }
    if (m_flushFailed) LOG_CATEGORY.Info(m_path.string() + " is written again");
    m_flushFailed = false;
    m_writeError.clear();
    m_changed.clear();
    m_clearAll = false;
    m_heldSince = 0;
    if (m_walPages - m_walPagesAtRequest > CHECKPOINT_PAGES ||
        (m_walPages > m_walPagesAtRequest && now - m_lastRequestTime >= CHECKPOINT_INTERVAL_SECONDS * 1000))
        RequestCheckpoint();
    if (!mayHold && m_walPages > WAL_HARD_LIMIT_PAGES) {
        // A flush that may wait lets the checkpoint thread start the WAL over before it returns.
        if (!m_checkpointer || m_checkpointer->Idle()) RequestCheckpoint();
        if (m_checkpointer) m_checkpointer->Wait();
    }
    return true;
}

void PreferenceStore::Checkpoint() {
    if (!m_db || m_readOnly) return;
    if (m_checkpointer) m_checkpointer->Release();  // one checkpoint at a time, and none held back
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK)
        m_walPages = m_walPagesAtRequest = 0;
    else if ((rc & 0xff) != SQLITE_BUSY)
        LOG_CATEGORY.Warning(std::string("checkpoint failed (") + sqlite3_errmsg(m_db) + ")");
}

void PreferenceStore::RequestCheckpoint() {
    if (!m_db || m_readOnly) return;
#ifdef __EMSCRIPTEN__
    // A browser page has no threads: the checkpoint runs here, between frames (the file is small).
    Checkpoint();
    return;
#endif
    if (!m_checkpointer) m_checkpointer = std::make_unique<Checkpointer>(m_path);
    m_checkpointer->Request();
    m_walPagesAtRequest = m_walPages;
    m_lastRequestTime = SteadyMilliseconds();
}

void PreferenceStore::WaitForCheckpoints() {
    if (m_checkpointer) m_checkpointer->Wait();
}

int PreferenceStore::BusyWait(void* self, int count) {
    // The checkpoint thread holds the lock for a millisecond or so: look again often rather than
    // back off to sleeps of many milliseconds.
    auto* store = static_cast<PreferenceStore*>(self);
    if (!store->m_mayWait) return 0;
    const int64_t now = SteadyMilliseconds();
    if (count == 0) store->m_busySince = now;
    if (now - store->m_busySince >= BUSY_TIMEOUT_MILLISECONDS) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}

int PreferenceStore::WalHook(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<PreferenceStore*>(self);
    store->m_walPages = pages;
    // Fewer pages than at the last request: the WAL has started over after a complete checkpoint.
    if (pages < store->m_walPagesAtRequest) store->m_walPagesAtRequest = 0;
    return SQLITE_OK;
}

void PreferenceStore::FrameEnd(Runtime&) {
    if (HasHeldChanges()) TryFlush();
}

void PreferenceStore::Pause(Runtime&, bool paused) {
    if (paused) RequestCheckpoint();
}

void PreferenceStore::Shutdown(Runtime&) {
    Flush();
    Checkpoint();
}

}  // namespace engine
