#pragma once
// The byte layout of a ghost recording, all little-endian, no magic number or version:
//   0   float64  recording time in seconds
//   8   float64  frame rate in samples per second
//   16  int32    sample count N
//   20  N × 8 float32: position x, y, z; rotation x, y, z, w; the event bit set as a float.
// A file is outside input: Decode checks the count against the size (in 64-bit arithmetic) before
// it allocates anything, and refuses rates and values playback cannot use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace OVGameplay::GhostFile {

constexpr size_t HEADER_SIZE = 20;
constexpr size_t FRAME_BYTES = 32;

struct Frame {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    int32_t frameEvent = 0;  // bit e set: event e happened since the previous sample
};

struct Contents {
    float recordingTime = 0.f;
    float frameRate = 0.f;
    std::vector<Frame> frames;
};

std::string Encode(double recordingTime, double frameRate, const std::vector<Frame>& frames);
// False with a one-line reason in `error` when the bytes are not a usable recording.
bool Decode(std::string_view bytes, Contents& out, std::string& error);

}  // namespace OVGameplay::GhostFile
