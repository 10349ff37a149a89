#pragma once
// The UTC clock, with an override so tests can move time.
#include <cstdint>
#include <optional>

namespace engine {

class Clock {
public:
    // Seconds since 1970-01-01T00:00:00Z.
    static int64_t UtcNowSeconds();
    // 100-ns ticks since 0001-01-01T00:00:00Z, the form stored date stamps use.
    static int64_t UtcNowTicks();
    static void SetOverrideSeconds(std::optional<int64_t> secondsSinceEpoch);

    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t EPOCH_TICKS = 621'355'968'000'000'000;  // ticks at 1970-01-01
};

}  // namespace engine
