#include "engine/video/VideoDecoder.h"

#include "engine/core/Log.h"

// The page is built without FFmpeg: a clip does not open, and its player shows nothing (its picture
// keeps whatever it showed before). Said once per run, not per clip.
namespace engine {

struct VideoDecoder::State {};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::filesystem::path& path) { return Fail("cannot play " + path.filename().string()); }

bool VideoDecoder::OpenBytes(std::string, const std::string& name) { return Fail("cannot play " + name); }

bool VideoDecoder::IsOpen() const { return false; }
int VideoDecoder::Width() const { return 0; }
int VideoDecoder::Height() const { return 0; }
double VideoDecoder::FrameDuration() const { return 0.0; }
double VideoDecoder::Duration() const { return 0.0; }
bool VideoDecoder::Next(VideoFrame&) { return false; }
bool VideoDecoder::Rewind() { return false; }

bool VideoDecoder::SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

bool VideoDecoder::Fail(const std::string& why) {
    static bool said = false;
    if (!said) Log::Warning("video: " + why + ": the browser build has no video decoder; clips show no picture");
    said = true;
    m_failed = true;
    return false;
}

}  // namespace engine
