/*
 * Reads a whole file through one descriptor: open, check type and size, read to the end, hand back
 * the bytes. The stat size only sets the first buffer and allows an early refusal; the read loop
 * counts for itself and applies the cap again. Failures leave through Fail, so a result has either
 * ok set or an error text.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
FileReadResult Fail(const std::filesystem::path& path, const std::string& why) {
    FileReadResult r;
    r.error = path.string() + ": " + why;
    return r;
}

// Only exact multiples use a larger unit, so the text is never rounded: 4194304 gives "4 MiB",
// 1536 stays "1536 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // O_NONBLOCK so that opening a FIFO returns at once; the type check below then refuses it.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return Fail(path, std::strerror(errno));
    struct stat st {};
    // Asks the open descriptor, not the path, so the checks hold for the file being read even if
    // the path is replaced meanwhile.
    if (::fstat(f.fd, &st) != 0) return Fail(path, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return Fail(path, "is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return Fail(path, "is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Fail(path, "is larger than the " + SizeText(maxBytes) + " allowed");
    const int flags = ::fcntl(f.fd, F_GETFL);
    if (flags >= 0) ::fcntl(f.fd, F_SETFL, flags & ~O_NONBLOCK);

    FileReadResult r;
    r.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // Read one byte past the stat size too: a file that grows while it is read still meets the cap.
    for (;;) {
        if (got == r.bytes.size()) {
            if (got > maxBytes) return Fail(path, "is larger than the " + SizeText(maxBytes) + " allowed");
            // got is at most maxBytes here, so the buffer gains at least one byte; a zero-length
            // read would return 0 and pass for the end. Under a large cap, a 10-byte file grows
            // the buffer to 4106, reads 0 and is cut back to 10.
            r.bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(got * 2, got + 4096)));
        }
        const ssize_t n = ::read(f.fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(path, std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return Fail(path, "is larger than the " + SizeText(maxBytes) + " allowed");
    r.bytes.resize(got);
    r.ok = true;
    return r;
}

bool IsRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace engine
