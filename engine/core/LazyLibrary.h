#pragma once
// A shared library opened the first time one of its functions is needed, so a run that never plays a
// video or sends a request never pays for loading those libraries (and the hundred they pull in).
// Thread-safe; a library that cannot be opened is logged once and every lookup then gives null.
#include <mutex>
#include <string>

namespace engine {

class LazyLibrary {
public:
    explicit LazyLibrary(std::string soname) : m_soname(std::move(soname)) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `symbol`, opening the library first; null when either is missing.
    void* Symbol(const char* symbol);
    // The same as a function pointer of type Fn.
    template <typename Fn>
    Fn Function(const char* symbol) {
        return reinterpret_cast<Fn>(Symbol(symbol));
    }
    const std::string& Soname() const { return m_soname; }

private:
    std::string m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
};

}  // namespace engine

// A definition of the C function `name` that looks the same function up in `library()` (a function
// returning a LazyLibrary&) once and forwards to it; without it the call returns `missing` (the _VOID
// form does nothing). The forwards files list the functions we call this way instead of linking
// their libraries. `name` is in parentheses: a header may define a function-like macro of that name.
#define EMBERBLADE_LAZY_FORWARD(library, ret, name, params, args, missing)            \
    extern "C" ret(name) params {                                                    \
        static const auto fn = (library)().Function<decltype(&::name)>(#name);        \
        if (!fn) return missing;                                                     \
        return fn args;                                                              \
    }
#define EMBERBLADE_LAZY_FORWARD_VOID(library, name, params, args)                     \
    extern "C" void(name) params {                                                   \
        static const auto fn = (library)().Function<decltype(&::name)>(#name);        \
        if (fn) fn args;                                                             \
    }
