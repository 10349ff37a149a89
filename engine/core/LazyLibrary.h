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
    const std::string& Soname() const { return m_soname; }

private:
    std::string m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
};

}  // namespace engine
