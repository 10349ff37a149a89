#pragma once
// Reads a file the game did not write (content, imports, recordings) without trusting it: only a
// regular file is opened (a FIFO would block, a device never ends), and only up to a size cap, so a
// symlink to /dev/zero or a huge download fails at once with a reason instead of eating memory.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Caps by kind of file; the README lists them. A file over its cap is refused, never truncated.
namespace file_caps {
inline constexpr std::size_t LEVEL = 4u << 20;        // a level or scene list (JSON)
inline constexpr std::size_t CONFIG = 4u << 20;       // a config, animation or other JSON resource
inline constexpr std::size_t GHOST = 16u << 20;       // a ghost recording
inline constexpr std::size_t IMPORT = 64u << 20;      // a `prefs import` file
inline constexpr std::size_t CLIP = 64u << 20;        // a video or sound clip
}  // namespace file_caps

struct FileReadResult {
    bool ok = false;
    std::string bytes;  // the whole file when ok
    std::string error;  // one line when not ok: "<path>: <why>"
};

// The whole of `path` when it is a regular file (symlinks followed) of at most `maxBytes` bytes.
FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// True when `path` names a regular file (symlinks followed): a stat, nothing is read.
bool IsRegularFile(const std::filesystem::path& path);

}  // namespace engine
