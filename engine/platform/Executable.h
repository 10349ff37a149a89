#pragma once
// Where the running program's file is, so an installed game can find the data installed beside it.
#include <filesystem>

namespace engine {

// The absolute path of the running executable; empty when the system does not tell.
std::filesystem::path ExecutablePath();

}  // namespace engine
