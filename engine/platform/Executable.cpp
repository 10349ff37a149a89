/*
 * Resolves Linux's /proc/self/exe link; a failed read gives an empty path, not an exception.
 */
#include "engine/platform/Executable.h"

#include <system_error>

namespace engine {

std::filesystem::path ExecutablePath() {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

}  // namespace engine
