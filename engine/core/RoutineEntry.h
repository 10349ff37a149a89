#pragma once
// Scheduler record of one started routine (internal to RoutineScheduler).
#include <cstdint>

#include "engine/core/Routine.h"

namespace engine {

class Component;
struct TimeState;

struct RoutineEntry {
    uint64_t id = 0;
    const TimeState* clock = nullptr;  // the scheduler's: waits are measured on it
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine currently waiting
    bool running = false;
    bool stopRequested = false;
    bool done = false;
    bool inEndOfFrame = false;
};

}  // namespace engine
