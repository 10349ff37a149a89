/*
 * Reads UTC time from the system clock unless an override is set; both readings check the same
 * process-wide override, so they move together, and an empty optional brings the system clock
 * back.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {
namespace {
std::optional<int64_t>& Override() {
    static std::optional<int64_t> value;
    return value;
}
}  // namespace

int64_t Clock::UtcNowSeconds() {
    if (Override()) return *Override();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t Clock::UtcNowTicks() {
    if (Override()) return EPOCH_TICKS + *Override() * TICKS_PER_SECOND;
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // A microsecond is 10 ticks of 100 ns.
    return EPOCH_TICKS + us * 10;
}

void Clock::SetOverrideSeconds(std::optional<int64_t> secondsSinceEpoch) { Override() = secondsSinceEpoch; }

}  // namespace engine
