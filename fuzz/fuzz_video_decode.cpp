// Any bytes must open as a clip or fail cleanly, and every picture decoded from them must be within
// the size cap and as large as it says; a rewind and a second pass must hold to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/core/Log.h"
#include "engine/video/VideoDecoder.h"

namespace {
// Enough to reach a size or format change in a short input without decoding a long clip whole.
constexpr int MAX_FRAMES = 64;

void DecodeSome(engine::VideoDecoder& decoder) {
    engine::VideoFrame frame;
    for (int i = 0; i < MAX_FRAMES && decoder.Next(frame); ++i) {
        if (!engine::VideoDecoder::SizeAllowed(frame.width, frame.height)) std::abort();
        if (frame.rgba.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4) std::abort();
    }
    if (decoder.Failed() && decoder.IsOpen()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(99));  // above every level: a still console
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::VideoDecoder decoder;
    if (!decoder.OpenBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.mp4")) {
        if (decoder.IsOpen()) std::abort();
        return 0;
    }
    if (!engine::VideoDecoder::SizeAllowed(decoder.Width(), decoder.Height())) std::abort();
    DecodeSome(decoder);
    if (decoder.IsOpen() && decoder.Rewind()) DecodeSome(decoder);
    return 0;
}
