#pragma once
// Writes 16-bit PCM WAV files as sound arrives, for a recording of what the game played. The header's
// sizes are brought up to date after every append, so the file is a whole WAV at any moment: a run
// that is killed leaves everything recorded up to its last append.
//
// Only a regular file is written (an existing FIFO, device or folder is refused, never blocked on).
// A write that fails (a full disk) stops the writer with a reason; later appends do nothing.
// A WAV file cannot hold more than 4 GiB of data: the writer stops at that size and says it is full.
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class WavWriter {
public:
    // Creates or truncates `path`. Check Error(): empty when the file is open.
    WavWriter(const std::filesystem::path& path, int channels, int frequency);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // One line when the file could not be made or a write failed: "<path>: <why>".
    const std::string& Error() const { return m_error; }
    bool Full() const { return m_full; }
    uint64_t Frames() const { return m_frames; }

    // Interleaved samples in [-1, 1] (clamped), a whole number of frames. False once stopped.
    bool Append(const float* samples, uint64_t frames);

private:
    bool WriteAll(const void* data, size_t size, int64_t offset);
    bool UpdateSizes();
    void Fail(const std::string& why);

    std::filesystem::path m_path;
    int m_fd = -1;
    int m_channels;
    uint64_t m_frames = 0;
    bool m_full = false;
    std::string m_error;
};

}  // namespace engine
