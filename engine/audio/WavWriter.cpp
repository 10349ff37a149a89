/*
 * Records float samples into a 16-bit PCM file through a raw descriptor. The constructor writes a
 * header for zero frames, then each Append converts its samples, writes them behind the existing
 * data and patches the two size fields. All writes go through WriteAll, which hands errors to
 * Fail; that closes the descriptor, and m_fd at -1 is what turns later appends away.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// 12 bytes of RIFF and WAVE tags, 24 of format chunk and 8 of data chunk header; samples start
// right after.
constexpr uint32_t HEADER_BYTES = 44;
// The RIFF size field counts everything after its own 8 bytes and is 32 bits wide.
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - (HEADER_BYTES - 8);

// Shifting the bytes out gives the little-endian order WAV needs on any host: 44 becomes 2C 00.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int channels, int frequency) : m_path(path), m_channels(channels) {
    if (channels < 1 || channels > 2 || frequency <= 0) {
        m_error = m_path.string() + ": a WAV recording is mono or stereo at a positive rate";
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(m_path, ec) && !std::filesystem::is_regular_file(m_path, ec)) {
        m_error = m_path.string() + ": " + (std::filesystem::is_directory(m_path, ec) ? "is a folder" : "not a regular file");
        return;
    }
    // Non-blocking, so a FIFO made at the path meanwhile cannot hang the open; it is refused below.
    m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error = m_path.string() + ": " + std::strerror(errno);
        return;
    }
    // Checks the opened descriptor rather than the path, so the answer holds for the very file
    // that will be written.
    struct stat st {};
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail("not a regular file");
        return;
    }
    uint8_t header[HEADER_BYTES] = {};
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, 16);
    Put16(header + 20, 1);  // PCM
    Put16(header + 22, static_cast<uint16_t>(channels));
    Put32(header + 24, static_cast<uint32_t>(frequency));
    // Bytes per second, then bytes per frame below: 44,100 Hz stereo gives 176,400 and 4.
    Put32(header + 28, static_cast<uint32_t>(frequency * channels * 2));
    Put16(header + 32, static_cast<uint16_t>(channels * 2));
    Put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    if (WriteAll(header, sizeof header, 0)) UpdateSizes();
}

WavWriter::~WavWriter() {
    if (m_fd >= 0) close(m_fd);
}

void WavWriter::Fail(const std::string& why) {
    // The first reason is kept; a later failure does not overwrite it.
    if (m_error.empty()) m_error = m_path.string() + ": " + why;
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

// Loops because pwrite may take only part of the data. The explicit offset leaves no file position
// to restore after a header patch. A result of 0 counts as failure, since retrying it could loop
// forever.
bool WavWriter::WriteAll(const void* data, size_t size, int64_t offset) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = pwrite(m_fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(n < 0 ? std::strerror(errno) : "nothing could be written");
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

bool WavWriter::UpdateSizes() {
    const uint64_t dataBytes = m_frames * static_cast<uint64_t>(m_channels) * 2;
    uint8_t riff[4], data[4];
    // 100 stereo frames are 400 data bytes, so the RIFF field at offset 4 gets 436 and the data
    // field at offset 40 gets 400.
    Put32(riff, static_cast<uint32_t>(dataBytes + HEADER_BYTES - 8));
    Put32(data, static_cast<uint32_t>(dataBytes));
    return WriteAll(riff, 4, 4) && WriteAll(data, 4, 40);
}

bool WavWriter::Append(const float* samples, uint64_t frames) {
    if (m_fd < 0 || m_full) return false;
    const uint64_t frameBytes = static_cast<uint64_t>(m_channels) * 2;
    // Rounds down to whole frames, so a full file never ends in the middle of one.
    const uint64_t room = (MAX_DATA_BYTES - m_frames * frameBytes) / frameBytes;
    if (frames > room) {
        // The part that fits is still written and counted, although this call then returns false.
        frames = room;
        m_full = true;
    }
    const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(m_channels);
    std::vector<uint8_t> bytes(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const float v = std::clamp(samples[i], -1.f, 1.f);
        // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5
        // rounds to 16384.
        Put16(bytes.data() + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.f))));
    }
    if (!WriteAll(bytes.data(), bytes.size(), static_cast<int64_t>(HEADER_BYTES + m_frames * frameBytes))) return false;
    // Counted only after the samples are written, so the sizes patched next never cover data that
    // failed to reach the file.
    m_frames += frames;
    return UpdateSizes() && !m_full;
}

}  // namespace engine
