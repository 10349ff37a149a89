#pragma once
// Frame-stepped routines as C++20 coroutines.
//
//   engine::Routine Fade(Image* img) {
//       for (float t = 0; t < 1; t += Time::DeltaTime() * 2) { img->SetAlpha(1 - t); co_await NextFrame{}; }
//       co_await Seconds{0.5f};      // scaled game time
//       co_await RealSeconds{0.5f};  // unaffected by the time scale
//       co_await EndOfFrame{};       // after this frame's render
//       co_await OtherRoutine();     // nested: runs its first step at once, continues when it ends
//   }
//
// A Routine does nothing until started on a component (Component::StartRoutine).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    float value;
};
struct RealSeconds {
    float value;
};
// Resumes on the first frame (from the next one on) where the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
};

struct RoutineEntry;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    bool Valid() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    friend struct promise_type;
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

// A routine hands over to its child or its parent by symmetric transfer, a tail call. Where the
// target has none (wasm without tail calls, which the web build's stack switching needs), the next
// one is resumed from inside await_suspend instead: the same order of steps, a deeper stack.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define EMBERBLADE_ROUTINE_TAIL_CALLS 0
#else
#define EMBERBLADE_ROUTINE_TAIL_CALLS 1
#endif

struct Routine::promise_type {
#if EMBERBLADE_ROUTINE_TAIL_CALLS
    using Transfer = std::coroutine_handle<>;
#else
    using Transfer = void;
#endif

    Routine::WaitKind wait = Routine::WaitKind::None;
    int64_t notBeforeFrame = 0;
    double until = 0.0;
    std::function<bool()> predicate;
    Handle parent;
    RoutineEntry* entry = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        Transfer await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(Seconds s);
    std::suspend_always await_transform(RealSeconds s);
    std::suspend_always await_transform(WaitUntil w);

    struct NestedAwaiter {
        Routine child;
        bool await_ready() noexcept { return !child.m_handle || child.m_handle.done(); }
        Transfer await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    NestedAwaiter await_transform(Routine&& child) { return NestedAwaiter{std::move(child)}; }
};

// Names a started routine. Empty once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : m_id(id) {}
    uint64_t Id() const { return m_id; }
    bool Empty() const { return m_id == 0; }
    bool Running() const;
    void Clear() { m_id = 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    uint64_t m_id = 0;
};

}  // namespace engine
