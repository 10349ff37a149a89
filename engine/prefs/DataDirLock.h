#pragma once
// One writer per data folder: an advisory lock on the folder itself, held while a game runs on it or
// a tool changes it. The lock goes with the process (a crash releases it) and needs no file of its
// own, so it works on a full disk and on a read-only one.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataDirLock {
public:
    enum class Status {
        Held,         // this process holds the lock
        Busy,         // another process held it all the time waited
        Unavailable,  // the folder cannot be created or opened; `error` says why
    };
    struct Result {
        Status status = Status::Unavailable;
        std::unique_ptr<DataDirLock> lock;  // set when Held
        std::string error;
    };

    // Creates the folder when missing, then takes the lock, waiting up to `wait` for another holder.
    static Result Acquire(const std::filesystem::path& dataDir, std::chrono::milliseconds wait);

    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    DataDirLock(std::filesystem::path folder, int fd) : m_folder(std::move(folder)), m_fd(fd) {}
    std::filesystem::path m_folder;
    int m_fd = -1;
};

}  // namespace engine
