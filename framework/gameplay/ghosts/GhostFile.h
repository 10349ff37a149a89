#pragma once
// The byte layout of a ghost recording, all little-endian, no magic number or version:
//   0   float64  recording time in seconds
//   8   float64  frame rate in samples per second
//   16  int32    sample count N
//   20  N × 8 float32: position x, y, z; rotation x, y, z, w; the event bit set as a float.
// A file is outside input: Decode checks the count against the size (in 64-bit arithmetic) before
// it allocates anything, and refuses recordings playback cannot use: fewer than two samples, a rate
// outside MIN_FRAME_RATE..MAX_FRAME_RATE, values that are not finite, positions beyond
// MAX_COORDINATE and rotations whose length is far from 1 (blending those overflows to NaN).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace OVGameplay::GhostFile {

constexpr size_t HEADER_SIZE = 20;
constexpr size_t FRAME_BYTES = 32;
// Samples per second, for recording and reading alike.
constexpr float MIN_FRAME_RATE = 0.01f;
constexpr float MAX_FRAME_RATE = 1000.f;
// Beyond this a float position moves in steps of 64 units: not a recorded path.
constexpr float MAX_COORDINATE = 1e9f;
// Rotations are written normalised; a little drift is kept, a length outside this is refused.
constexpr float MIN_ROTATION_LENGTH = 0.5f;
constexpr float MAX_ROTATION_LENGTH = 2.f;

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

// True when the bit set survives the file's float slot exactly (its set bits span at most 24).
bool EventsFitTheFile(int32_t frameEvent);

std::string Encode(double recordingTime, double frameRate, const std::vector<Frame>& frames);
// False with a one-line reason in `error` when the bytes are not a usable recording.
bool Decode(std::string_view bytes, Contents& out, std::string& error);

}  // namespace OVGameplay::GhostFile
