#pragma once
// The runtime's routine scheduler: the started routines, each resumed when what it waits for has
// come (next frame, end of frame, seconds of scaled or real time, a predicate), in start order.
// The runtime owns one and calls Resume twice a frame (see FrameOrder.h); components reach it
// through Component::StartRoutine and the runtime's routine calls.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
struct RoutineEntry;
struct TimeState;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step now; one that ends in that step gives a handle no longer running.
    // An error the routine throws comes out of here (and out of Resume for later steps).
    RoutineHandle Start(Component& owner, Routine routine);
    // From inside the routine itself: it ends when it next yields.
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const { return m_index.size(); }

    // Resumes the routines whose wait is over: the frame's pass, or the end-of-frame pass. A routine
    // that throws ends; its error goes to the error handler when one is set (the pass goes on),
    // else out of here.
    void Resume(bool endOfFrame);
    using ErrorHandler = std::function<void(Component& owner, std::exception_ptr error)>;
    void SetErrorHandler(ErrorHandler handler) { m_onError = std::move(handler); }
    // Destroys every routine's frames without resuming them (the runtime is going away).
    void Clear();

private:
    const TimeState& m_clock;
    std::vector<std::unique_ptr<RoutineEntry>> m_entries;
    std::unordered_map<uint64_t, RoutineEntry*> m_index;
    uint64_t m_nextId = 1;
    ErrorHandler m_onError;
};

}  // namespace engine
