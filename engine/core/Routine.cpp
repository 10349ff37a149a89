/*
 * Records what a routine waits for and moves control between nested routines. The await_transform
 * overloads write the wait into the promise and suspend; the scheduler's Resume reads it later.
 * Nested routines are chained through parent, and the entry's leaf follows the innermost one, the
 * one to resume.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineEntry.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
// The scheduler sets entry before the first step and a nested child copies its parent's, so a
// started routine has a clock at each wait.
const TimeState& ClockOf(const Routine::promise_type& p) { return *p.entry->clock; }

// Runs `next` now: handed over as a tail call, or resumed here where there are none (Routine.h).
Routine::promise_type::Transfer HandOver(std::coroutine_handle<> next) {
#if EMBERBLADE_ROUTINE_TAIL_CALLS
    return next;
#else
    next.resume();
#endif
}
}  // namespace

Routine::promise_type::Transfer Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        // The leaf moves back before the parent runs, so the next wait the parent records is the
        // one the scheduler checks.
        if (p.entry) p.entry->leaf = p.parent;
        return HandOver(p.parent);
    }
    return HandOver(std::noop_coroutine());
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    notBeforeFrame = ClockOf(*this).frameCount + 1;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    // Asked for during the end-of-frame pass itself: the end of the next frame.
    notBeforeFrame = ClockOf(*this).frameCount + (entry->inEndOfFrame ? 1 : 0);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = WaitKind::Seconds;
    notBeforeFrame = ClockOf(*this).frameCount + 1;
    // At time 3.0, Seconds{0.5} is due at 3.5; Seconds{0} still waits for the next frame through
    // notBeforeFrame.
    until = ClockOf(*this).time + static_cast<double>(s.value);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RealSeconds s) {
    wait = WaitKind::RealSeconds;
    notBeforeFrame = ClockOf(*this).frameCount + 1;
    until = ClockOf(*this).realtimeSinceStartup + static_cast<double>(s.value);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    notBeforeFrame = ClockOf(*this).frameCount + 1;
    predicate = std::move(w.predicate);
    return {};
}

Routine::promise_type::Transfer Routine::promise_type::NestedAwaiter::await_suspend(Handle parent) noexcept {
    Handle c = child.m_handle;
    auto& cp = c.promise();
    cp.parent = parent;
    cp.entry = parent.promise().entry;
    if (cp.entry) cp.entry->leaf = c;
    return HandOver(c);  // the child's first step runs now
}

void Routine::promise_type::NestedAwaiter::await_resume() {
    // The child's error surfaces at the parent's co_await, where the parent can catch it;
    // uncaught, it travels on up to the root.
    if (child.m_handle && child.m_handle.promise().error) std::rethrow_exception(child.m_handle.promise().error);
}

bool RoutineHandle::Running() const {
    Runtime* rt = Runtime::Current();
    return rt && rt->IsRoutineRunning(*this);
}

}  // namespace engine
