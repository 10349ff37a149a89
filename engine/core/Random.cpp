/*
 * Keeps one process-wide generator state that every draw advances through NextUInt, so a result
 * depends on the seed and on how many draws came before it. Without a call to InitState the state
 * is seeded from the clock at first use. There is no lock around the state.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace {

// xorshift128: small, fast and fully determined by its seed.
struct State {
    uint32_t x, y, z, w;
};

State MakeState(uint32_t seed) {
    // Same spreading of one seed word over four as a linear congruential step.
    State s;
    s.x = seed;
    // Unsigned arithmetic wraps; seed 0 gives x = 0, y = 1, z = 1812433254.
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    if ((s.x | s.y | s.z | s.w) == 0) s.w = 1;
    return s;
}

State& Current() {
    static State s = MakeState(static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return s;
}

}  // namespace

void Random::InitState(uint32_t seed) { Current() = MakeState(seed); }

uint32_t Random::NextUInt() {
    State& s = Current();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span of two ints can exceed an int. Range(3, 7) has span 4,
    // so a draw of 10 gives 3 + 2 = 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextUInt() % span));
}

// The low 23 bits fit a float exactly, and dividing by their maximum makes both 0 and 1 reachable.
float Random::Value() { return static_cast<float>(NextUInt() & 0x7FFFFF) / static_cast<float>(0x7FFFFF); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

glm::vec3 Random::InsideUnitSphere() {
    // Draws points in the enclosing cube until one falls in the sphere, which keeps the density
    // even but uses a varying number of draws.
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Points almost at the centre are redrawn, since dividing by a tiny length is unreliable.
        if (len > 1e-4f) return p / len;
    }
}

}  // namespace engine
