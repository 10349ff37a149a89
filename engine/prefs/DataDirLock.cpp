/*
 * Takes an exclusive flock on the data folder's own descriptor by polling until a deadline; the
 * returned object then owns that descriptor, and destroying it ends the lock.
 */
#include "engine/prefs/DataDirLock.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

DataDirLock::Result DataDirLock::Acquire(const std::filesystem::path& dataDir, std::chrono::milliseconds wait) {
    Result result;
    std::error_code ec;
    // A failure here is not checked: the open below then fails and reports the reason.
    std::filesystem::create_directories(dataDir, ec);
    // Close-on-exec: a program the game starts must not keep the folder locked after it quits.
    const int fd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        result.error = "cannot open the data folder " + dataDir.string() + " (" + std::strerror(errno) + ")";
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            result.status = Status::Held;
            // The constructor is private, so make_unique cannot reach it. From here the lock
            // object closes fd.
            result.lock.reset(new DataDirLock(dataDir, fd));
            return result;
        }
        // Saved first, since close() may overwrite errno.
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            result.error = "cannot lock the data folder " + dataDir.string() + " (" + std::strerror(error) + ")";
            return result;
        }
        // Tested after the attempt, so a zero wait still tries once; a 50 ms wait tries at about
        // 0, 20, 40 and 60 ms.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fd);
    result.status = Status::Busy;
    result.error = "another emberblade is using the data folder " + dataDir.string();
    return result;
}

DataDirLock::~DataDirLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing the last descriptor releases the lock
}

}  // namespace engine
