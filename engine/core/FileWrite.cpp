/*
 * Opens, writes, optionally syncs and closes one file, turning the first error into the returned
 * text. Replace truncates at open, so the old content is gone even if a later step fails. A failed
 * open returns before any removal, which leaves a file that CreateNew ran into untouched.
 */
#include "engine/core/FileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::string WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, FileWriteMode mode, bool durable) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == FileWriteMode::CreateNew ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return path.string() + ": " + std::strerror(errno);
    // Only a regular file is removed after a failure: the path may name a device (/dev/full).
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Takes the error as an argument because close and unlink may change errno.
    auto fail = [&](int error) {
        ::close(fd);
        if (regular) ::unlink(path.c_str());
        return path.string() + ": " + std::strerror(error);
    };
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    // EINVAL means the target does not support syncing, which is not counted as a failure.
    if (durable && ::fsync(fd) != 0 && errno != EINVAL) return fail(errno);
    // Does not go through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        if (regular) ::unlink(path.c_str());
        return path.string() + ": " + std::strerror(error);
    }
    return {};
}

}  // namespace engine
