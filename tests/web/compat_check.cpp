// Built by the web toolchain against engine/compat/web and run under node: the pieces its library
// lacks behave as the standard's. Prints one line per failure and "N passed, N failed".
#include <bit>
#include <charconv>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {
int passed = 0, failed = 0;
// A failed check is counted and printed but doesn't stop the run, so one run reports every
// failure.
void Check(bool ok, const std::string& what) {
    ok ? ++passed : ++failed;
    if (!ok) std::printf("FAILED: %s\n", what.c_str());
}

struct Task {
    struct promise_type {
        Task get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Suspending at the end keeps the coroutine frame alive after the body returns; otherwise
        // it would free itself, and the later done() and destroy() would touch freed memory.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    // Task has no destructor, so whoever holds the handle must destroy it exactly once.
    std::coroutine_handle<promise_type> handle;
};
// The frame keeps a reference to step, so the caller's int must outlive the last resume.
Task Steps(int& step) {
    step = 1;
    co_await std::suspend_always{};
    step = 2;
}
}  // namespace

int main() {
    // Floats read back exactly; what from_chars refuses, the shim refuses too.
    struct Read {
        const char* text;
        bool ok;
        double value;
        // Characters consumed, which can be fewer than the text holds: "12abc" stops after 2, and
        // "0x10" reads just the "0".
        size_t used;
    };
    const Read reads[] = {
        {"0.1", true, 0.1, 3},          {"-2.5e3", true, -2500.0, 6}, {"1.79769313486232E+308", false, 0, 21},
        {"3.4e38", true, 3.4e38, 6},    {" 1", false, 0, 0},          {"0x10", true, 0.0, 1},
        {"inf", false, 0, 0},           {"+1", false, 0, 0},          {"12abc", true, 12.0, 2},
        {"", false, 0, 0},
    };
    for (const Read& r : reads) {
        // No row expects -1, so a success that leaves d unwritten is caught, even for "0x10",
        // whose value is 0.
        double d = -1;
        const auto res = std::from_chars(r.text, r.text + std::strlen(r.text), d);
        const bool ok = res.ec == std::errc();
        Check(ok == r.ok, std::string("from_chars(double) of '") + r.text + "'");
        // Rows expected to be refused skip this check, so their value and used entries are never
        // compared.
        if (r.ok && ok) Check(d == r.value && static_cast<size_t>(res.ptr - r.text) == r.used, std::string("value of '") + r.text + "'");
    }
    float f = 0;
    const char* big = "1e39";
    Check(std::from_chars(big, big + 4, f).ec == std::errc::result_out_of_range, "1e39 is out of a float's range");
    const char* tenth = "0.1";
    Check(std::from_chars(tenth, tenth + 3, f).ec == std::errc() && f == 0.1f, "0.1 as a float");

    // Shortest text that reads back the same value.
    for (double v : {0.1, 1.0 / 3.0, 1e300, -2.5, 123456789.0}) {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        double back = 0;
        // to_chars writes no terminating null, so res.ptr marks the end of the text.
        std::from_chars(buf, res.ptr, back);
        Check(back == v, "to_chars round trip of " + std::string(buf, res.ptr));
    }
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, 1234.5678, std::chars_format::scientific, 14);
    Check(std::string(sci, res.ptr) == "1.23456780000000e+03", "scientific with 14 digits: " + std::string(sci, res.ptr));
    // The full text takes 20 characters, so 4 can't hold it.
    char tiny[4];
    Check(std::to_chars(tiny, tiny + sizeof tiny, 1234.5678, std::chars_format::scientific, 14).ec == std::errc::value_too_large,
          "a buffer too small is refused");

    Check(std::bit_cast<uint32_t>(1.0f) == 0x3f800000u, "bit_cast of 1.0f");
    Check(std::bit_cast<double>(std::bit_cast<uint64_t>(-0.5)) == -0.5, "bit_cast round trip");

    int step = 0;
    // The initial suspension means the body hasn't started here; step stays 0 until the first
    // resume.
    Task t = Steps(step);
    t.handle.resume();
    Check(step == 1, "a coroutine runs to its first suspension");
    t.handle.resume();
    Check(step == 2 && t.handle.done(), "and on to its end");
    t.handle.destroy();

    // The jthread's destructor joins at the closing brace of the inner block, so ran can be read
    // afterwards without a race.
    int ran = 0;
    { std::jthread worker([&ran](int n) { ran = n; }, 7); }
    Check(ran == 7, "a jthread's work is done when it is joined");

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
