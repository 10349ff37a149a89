// Any bytes must read as a recording or fail cleanly, without a large allocation beyond what the
// input can hold; what reads writes back to the same samples and reads again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/gameplay/ghosts/GhostFile.h"

namespace GhostFile = OVGameplay::GhostFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    GhostFile::Contents contents;
    std::string error;
    if (!GhostFile::Decode(input, contents, error)) {
        if (error.empty() || !contents.frames.empty()) std::abort();
        return 0;
    }
    if (GhostFile::HEADER_SIZE + GhostFile::FRAME_BYTES * contents.frames.size() > size) std::abort();
    if (!std::isfinite(contents.frameRate) || contents.frameRate <= 0.f) std::abort();
    const std::string again = GhostFile::Encode(contents.recordingTime, contents.frameRate, contents.frames);
    GhostFile::Contents round;
    if (!GhostFile::Decode(again, round, error) || round.frames.size() != contents.frames.size()) std::abort();
    for (size_t i = 0; i < round.frames.size(); ++i)
        if (round.frames[i].position != contents.frames[i].position || round.frames[i].frameEvent != contents.frames[i].frameEvent)
            std::abort();
    return 0;
}
