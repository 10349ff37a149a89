#include "engine/platform/GlContext.h"

#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

namespace engine {

void PinGlDriver() {
    // Mesa unloads its driver with the last display (eglTerminate, SDL's GL unload) and creating the
    // next context loads and sets it up again. Keeping it loaded for the life of the process avoids
    // that cost, and keeps the driver's own process-wide allocations reachable (the leak checker
    // reports them once the driver is gone).
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace engine
