/*
 * Starts and stops routines on one shared runner.
 */
#include "framework/core/RoutineRunner.h"

namespace OVCore {

engine::RoutineHandle RoutineRunner::Run(engine::Routine routine) {
    RoutineRunner* runner = Instance();
    if (!runner) return {};
    return runner->StartRoutine(std::move(routine));
}

void RoutineRunner::Stop(engine::RoutineHandle& handle) {
    if (RoutineRunner* runner = InstanceIfExists()) runner->StopRoutine(handle);
    // Cleared even when no runner exists, so the caller keeps no stale handle.
    handle.Clear();
}

}  // namespace OVCore
