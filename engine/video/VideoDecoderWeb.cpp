#include "engine/video/VideoDecoder.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/image/ImageIO.h"

// The page is built without FFmpeg. A clip shows its still instead: the picture beside it with the
// same name and ".png" (its first frame, saved when the clip was added), as a clip of one frame that
// loops. Without a still the player shows nothing. Said once per run, not per clip.
namespace engine {

namespace {
void SayOnce(const std::string& line) {
    static bool said = false;
    if (!said) Log::Warning(line);
    said = true;
}
}  // namespace

struct VideoDecoder::State {
    VideoFrame still;
    bool given = false;  // the one frame was handed out since the last rewind
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

static std::filesystem::path StillOfClip(const std::filesystem::path& clip) {
    std::filesystem::path still = clip;
    still.replace_extension(".png");
    return still;
}

bool VideoDecoder::Open(const std::filesystem::path& path) {
    m_state.reset();
    m_failed = false;
    m_name = path.filename().string();
    const std::filesystem::path stillPath = StillOfClip(path);
    FileReadResult file = ReadRegularFile(stillPath, file_caps::CLIP);
    if (!file.ok) return Fail("cannot play " + m_name + " and it has no still (" + file.error + ")");
    ImageData picture;
    if (!DecodeImage(file.bytes, picture) || !SizeAllowed(picture.width, picture.height))
        return Fail("cannot play " + m_name + ": its still " + stillPath.filename().string() + " is not a usable picture");
    FlipRows(picture);  // files are top row first, textures bottom row first
    m_state = std::make_unique<State>();
    m_state->still.rgba = std::move(picture.rgba);
    m_state->still.width = picture.width;
    m_state->still.height = picture.height;
    SayOnce("video: the browser build has no video decoder; clips show their first frame as a still");
    return true;
}

bool VideoDecoder::OpenBytes(std::string, const std::string& name) {
    m_state.reset();
    m_name = name;
    return Fail("cannot play " + name);
}

bool VideoDecoder::IsOpen() const { return m_state != nullptr; }
int VideoDecoder::Width() const { return m_state ? m_state->still.width : 0; }
int VideoDecoder::Height() const { return m_state ? m_state->still.height : 0; }
double VideoDecoder::FrameDuration() const { return m_state ? 1.0 : 0.0; }
double VideoDecoder::Duration() const { return m_state ? 1.0 : 0.0; }

bool VideoDecoder::Next(VideoFrame& frame) {
    if (!m_state || m_state->given) return false;
    frame = m_state->still;
    m_state->given = true;
    return true;
}

bool VideoDecoder::Rewind() {
    if (!m_state) return false;
    m_state->given = false;
    return true;
}

bool VideoDecoder::SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE && width * height <= MAX_PIXELS;
}

bool VideoDecoder::Fail(const std::string& why) {
    SayOnce("video: " + why + ": the browser build has no video decoder; this clip shows no picture");
    m_failed = true;
    return false;
}

}  // namespace engine
