/*
 * Turns a list of samples into the bytes of a recording and back. Encode writes what it is given
 * without checking it; Decode does the checking, first of the header and the size, then of each
 * sample, and gives frames only when all of them pass. Both use the same little-endian helpers and
 * the same order of eight floats per sample, so a change to one side needs the other.
 */
#include "framework/gameplay/ghosts/GhostFile.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace OVGameplay::GhostFile {

namespace {

// Shifts instead of copying memory, so the lowest byte comes first whatever the machine's own
// order: a 32-bit 20 is written as 20, 0, 0, 0. U has to be unsigned.
template <class U>
void PutLE(std::string& out, U bits) {
    for (size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Reads sizeof(U) bytes without a bounds check; the caller makes sure they are there.
template <class U>
U GetLE(const unsigned char* p) {
    U bits = 0;
    for (size_t i = 0; i < sizeof(U); ++i) bits |= static_cast<U>(p[i]) << (8 * i);
    return bits;
}

float GetFloat(const unsigned char* p) { return std::bit_cast<float>(GetLE<uint32_t>(p)); }

}  // namespace

bool EventsFitTheFile(int32_t frameEvent) {
    // A float holds 24 significant bits: bits 0 and 24 together, 16777217, round to 16777216 and
    // fail. The range test comes first because a set such as 2147483647 rounds up to 2147483648,
    // which must not be cast to int32.
    const auto f = static_cast<float>(frameEvent);
    return f < 2147483648.f && static_cast<int32_t>(f) == frameEvent;
}

std::string Encode(double recordingTime, double frameRate, const std::vector<Frame>& frames) {
    std::string out;
    out.reserve(HEADER_SIZE + FRAME_BYTES * frames.size());
    PutLE(out, std::bit_cast<uint64_t>(recordingTime));
    PutLE(out, std::bit_cast<uint64_t>(frameRate));
    PutLE(out, static_cast<uint32_t>(static_cast<int32_t>(frames.size())));
    for (const Frame& f : frames) {
        const float slots[8] = {f.position.x, f.position.y, f.position.z, f.rotation.x, f.rotation.y, f.rotation.z,
                                f.rotation.w, static_cast<float>(f.frameEvent)};
        for (float v : slots) PutLE(out, std::bit_cast<uint32_t>(v));
    }
    return out;
}

bool Decode(std::string_view bytes, Contents& out, std::string& error) {
    // Cleared here and again on a failure further down, so a false result leaves no half-read
    // frames.
    out = {};
    if (bytes.size() < HEADER_SIZE) {
        error = "the file has " + std::to_string(bytes.size()) + " bytes, fewer than its 20-byte header";
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const double recordingTime = std::bit_cast<double>(GetLE<uint64_t>(p));
    const double frameRate = std::bit_cast<double>(GetLE<uint64_t>(p + 8));
    // Read as signed, so the bytes FF FF FF FF give -1 and are refused.
    const int64_t count = static_cast<int32_t>(GetLE<uint32_t>(p + 16));
    if (count < 0) {
        error = "negative sample count " + std::to_string(count);
        return false;
    }
    if (count < 2) {
        error = "a recording needs at least 2 samples to play, this one has " + std::to_string(count);
        return false;
    }
    // Two samples need 20 + 2 × 32 = 84 bytes; bytes beyond the needed ones are ignored.
    const int64_t needed = static_cast<int64_t>(HEADER_SIZE) + count * static_cast<int64_t>(FRAME_BYTES);
    if (needed > static_cast<int64_t>(bytes.size())) {
        error = "the header promises " + std::to_string(count) + " samples (" + std::to_string(needed) +
                " bytes) but the file has " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    // Narrowed as the game reads them; a rate that overflows a float becomes infinite and is refused.
    const float rate = static_cast<float>(frameRate);
    const float time = static_cast<float>(recordingTime);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(rate >= MIN_FRAME_RATE && rate <= MAX_FRAME_RATE)) {
        error = "frame rate " + std::to_string(frameRate) + " is outside " + std::to_string(MIN_FRAME_RATE) + ".." +
                std::to_string(MAX_FRAME_RATE) + " samples per second";
        return false;
    }
    if (!std::isfinite(time)) {
        error = "the recording time is not a finite number";
        return false;
    }
    out.recordingTime = time;
    out.frameRate = rate;
    out.frames.resize(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        const unsigned char* s = p + HEADER_SIZE + static_cast<size_t>(i) * FRAME_BYTES;
        float v[8];
        for (int k = 0; k < 8; ++k) v[k] = GetFloat(s + 4 * k);
        for (int k = 0; k < 8; ++k)
            if (!std::isfinite(v[k])) {
                error = "sample " + std::to_string(i) + " holds a value that is not finite";
                out = {};
                return false;
            }
        if (std::fabs(v[0]) > MAX_COORDINATE || std::fabs(v[1]) > MAX_COORDINATE || std::fabs(v[2]) > MAX_COORDINATE) {
            error = "sample " + std::to_string(i) + " has a position beyond " + std::to_string(MAX_COORDINATE);
            out = {};
            return false;
        }
        // In doubles: the squares of huge components would overflow a float.
        const double length = std::sqrt(double{v[3]} * v[3] + double{v[4]} * v[4] + double{v[5]} * v[5] + double{v[6]} * v[6]);
        if (!(length >= MIN_ROTATION_LENGTH && length <= MAX_ROTATION_LENGTH)) {
            error = "sample " + std::to_string(i) + " has a rotation of length " + std::to_string(length) + ", not a rotation";
            out = {};
            return false;
        }
        // Truncation to int32 is defined only inside its range.
        if (v[7] <= -2147483904.f || v[7] >= 2147483648.f) {
            error = "sample " + std::to_string(i) + " has an event value outside 32 bits";
            out = {};
            return false;
        }
        Frame& f = out.frames[static_cast<size_t>(i)];
        f.position = {v[0], v[1], v[2]};
        // glm's constructor takes w first, while the file keeps it last.
        f.rotation = glm::quat(v[6], v[3], v[4], v[5]);
        f.frameEvent = static_cast<int32_t>(v[7]);
    }
    return true;
}

}  // namespace OVGameplay::GhostFile
