#pragma once
// A SQLite file layer for tests that fails where a real disk or system would: while one lives it is
// the default for every connection opened, and it passes everything through to the real one except
// the faults switched on. Root ignores file modes, so this is how a test sees "permission denied".
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <sqlite3.h>

namespace testsupport {

class FaultyVfs {
public:
    // Opening a file whose name ends with this fails with `openError` (empty: no fault); with
    // `forWritingOnly`, an open for reading only still works.
    void FailOpenOf(std::string suffix, int openError = SQLITE_CANTOPEN, bool forWritingOnly = false) {
        std::lock_guard lock(Mutex());
        m_openSuffix = std::move(suffix);
        m_openError = openError;
        m_openForWritingOnly = forWritingOnly;
    }
    // Every write fails as on a full disk.
    void FailWrites(bool fail) { m_failWrites = fail; }
    // Writes that would take a WAL past this many bytes fail as on a full disk (0: no limit).
    void LimitWal(sqlite3_int64 bytes) { m_walLimit = bytes; }
    sqlite3_int64 LargestWal() const { return m_largestWal; }
    // Counts the syncs and truncations made on one thread (a frame thread that must never pay one).
    void CountSyncsOn(std::thread::id thread) {
        std::lock_guard lock(Mutex());
        m_syncThread = thread;
        m_syncs = 0;
    }
    int SyncsCounted() const { return m_syncs; }
    // While held, a sync on any thread but the calling one waits (a disk that takes its time), so
    // a test can look at what another thread does meanwhile. SyncsWaiting() tells that one began.
    void HoldSyncs(bool hold) {
        {
            std::lock_guard lock(Mutex());
            m_holdSyncs = hold;
            m_holder = std::this_thread::get_id();
        }
        m_syncGate.notify_all();
    }
    int SyncsWaiting() const { return m_syncsWaiting; }
    void Clear() {
        FailOpenOf("");
        FailWrites(false);
        LimitWal(0);
    }

    FaultyVfs() {
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "emberblade-test-faulty";
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = &FaultyVfs::Open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_register(m_real, 1);
        sqlite3_vfs_unregister(&m_vfs);
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        FaultyVfs* owner;
        sqlite3_file* real;
        bool wal;
    };

    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static bool EndsWith(const char* name, const std::string& suffix) {
        const size_t n = std::strlen(name);
        return !suffix.empty() && n >= suffix.size() && suffix == name + (n - suffix.size());
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        {
            std::lock_guard lock(Mutex());
            const bool spared = self->m_openForWritingOnly && !(flags & SQLITE_OPEN_READWRITE);
            if (name && EndsWith(name, self->m_openSuffix) && !spared) return self->m_openError;
        }
        auto* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->owner = self;
        f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        f->wal = name && EndsWith(name, "-wal");
        int rc = self->m_real->xOpen(self->m_real, name, f->real, flags, outFlags);
        if (rc == SQLITE_OK && f->real->pMethods) f->base.pMethods = &Methods();
        return rc;
    }

    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) {
                int rc = Real(f)->pMethods->xClose(Real(f));
                return rc;
            },
            [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); },
            [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
                auto* file = reinterpret_cast<File*>(f);
                FaultyVfs& owner = *file->owner;
                if (owner.m_failWrites) return SQLITE_FULL;
                if (file->wal) {
                    const sqlite3_int64 end = at + n;
                    if (owner.m_walLimit > 0 && end > owner.m_walLimit) return SQLITE_FULL;
                    if (end > owner.m_largestWal) owner.m_largestWal = end;
                }
                return Real(f)->pMethods->xWrite(Real(f), p, n, at);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                reinterpret_cast<File*>(f)->owner->CountSync();
                return Real(f)->pMethods->xTruncate(Real(f), size);
            },
            [](sqlite3_file* f, int flags) {
                reinterpret_cast<File*>(f)->owner->CountSync();
                return Real(f)->pMethods->xSync(Real(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
            [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); },
            [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); },
            [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); },
            [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
            [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
            [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), at, n, out); },
            [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); },
        };
        return methods;
    }

    void CountSync() {
        std::unique_lock lock(Mutex());
        if (m_syncThread == std::this_thread::get_id()) ++m_syncs;
        if (!m_holdSyncs || m_holder == std::this_thread::get_id()) return;
        ++m_syncsWaiting;
        m_syncGate.wait(lock, [this] { return !m_holdSyncs; });
        --m_syncsWaiting;
    }

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    std::string m_openSuffix;
    int m_openError = SQLITE_CANTOPEN;
    bool m_openForWritingOnly = false;
    std::atomic<bool> m_failWrites{false};
    std::atomic<sqlite3_int64> m_walLimit{0};
    std::atomic<sqlite3_int64> m_largestWal{0};
    std::thread::id m_syncThread;  // under Mutex()
    std::atomic<int> m_syncs{0};
    bool m_holdSyncs = false;        // under Mutex()
    std::thread::id m_holder;        // under Mutex()
    std::atomic<int> m_syncsWaiting{0};
    std::condition_variable m_syncGate;
};

}  // namespace testsupport
