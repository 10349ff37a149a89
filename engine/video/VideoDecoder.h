#pragma once
// Decodes the video stream of a file, frame after frame, into RGBA8 pictures (bottom row first, the
// engine's texture order). Audio and other streams are ignored.
//
// A clip is outside input. Only a regular file up to engine::file_caps::CLIP is opened (read into
// memory first: a FIFO or a device never reaches FFmpeg), only plain container formats are read
// (no playlists that open further files), and a picture over MAX_SIDE on a side or MAX_PIXELS in all
// is refused before anything that size is allocated. A picture may change size or pixel format from
// one frame to the next; each frame says its own size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct VideoFrame {
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    int width = 0;
    int height = 0;
    double seconds = 0.0;       // start time
};

class VideoDecoder {
public:
    // A picture costs width * height * 4 bytes a copy and its decoding time grows with its area.
    static constexpr int MAX_SIDE = 4096;
    static constexpr int64_t MAX_PIXELS = 2048 * 2048;
    // Packets refused in a row before the clip counts as undecodable.
    static constexpr int MAX_REFUSED_PACKETS = 32;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False, with a log line naming the file, when it cannot be read or holds no decodable video.
    bool Open(const std::filesystem::path& path);
    // The same from bytes in memory; `name` is what log lines call it.
    bool OpenBytes(std::string bytes, const std::string& name);
    bool IsOpen() const;
    // True once Next stopped on an error rather than at the end; the decoder is closed then.
    bool Failed() const { return m_failed; }
    int Width() const;   // of the stream as opened; frames may differ
    int Height() const;
    double FrameDuration() const;  // seconds per frame, from the stream's frame rate
    double Duration() const;       // seconds; 0 when the file does not say

    // The next frame; false at the end of the stream, or on an error (one log line, Failed() true).
    bool Next(VideoFrame& frame);
    // Back to the first frame.
    bool Rewind();

    // True for a picture size the decoder accepts.
    static bool SizeAllowed(int64_t width, int64_t height);

private:
    struct State;
    bool Fail(const std::string& why);

    std::unique_ptr<State> m_state;
    std::string m_name;
    bool m_failed = false;
};

}  // namespace engine
