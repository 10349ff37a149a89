/*
 * Opens the library on the first lookup, once even across threads, and runs dlsym on each lookup;
 * the handle is not closed here, so addresses outlive the call.
 */
#include "engine/core/LazyLibrary.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace engine {

void* LazyLibrary::Symbol(const char* symbol) {
    std::call_once(m_once, [this] {
        m_handle = dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char* why = dlerror();
            Log::Error("cannot load " + m_soname + ": " + (why ? why : "unknown reason"));
        }
    });
    if (!m_handle) return nullptr;
    void* address = dlsym(m_handle, symbol);
    if (!address) Log::Error(m_soname + " has no " + symbol);
    return address;
}

}  // namespace engine
