#pragma once
// Scheduler record of one started routine (internal to the runtime).
#include <cstdint>

#include "engine/core/Routine.h"

namespace engine {

class Runtime;
class Component;

struct RoutineEntry {
    uint64_t id = 0;
    Runtime* runtime = nullptr;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine currently waiting
    bool running = false;
    bool stopRequested = false;
    bool done = false;
    bool inEndOfFrame = false;
};

}  // namespace engine
