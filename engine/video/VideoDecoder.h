#pragma once
// Decodes the video stream of a file, frame after frame, into RGBA8 pictures (bottom row first, the
// engine's texture order). Audio and other streams are ignored.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False, with a log line, when the file cannot be read or holds no decodable video.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const;
    int Width() const;
    int Height() const;
    double FrameDuration() const;  // seconds per frame, from the stream's frame rate
    double Duration() const;       // seconds; 0 when the file does not say

    // The next frame into `rgba` (Width() * Height() * 4 bytes) and its start time in seconds;
    // false at the end of the stream.
    bool Next(std::vector<uint8_t>& rgba, double& seconds);
    // Back to the first frame.
    bool Rewind();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace engine
