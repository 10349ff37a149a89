#pragma once
// Runs routines for code that has no component of its own (motion helpers, volume fades).
// Lives with the core services and survives scene loads.
#include "engine/core/SceneSingleton.h"

namespace OVCore {

class RoutineRunner : public engine::SceneSingleton<RoutineRunner> {
public:
    static engine::RoutineHandle Run(engine::Routine routine);
    static void Stop(engine::RoutineHandle& handle);
};

}  // namespace OVCore
