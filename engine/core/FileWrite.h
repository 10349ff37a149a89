#pragma once
// Writes a whole file and says whether every byte reached it: each write and the close are checked
// (and, when durable, the flush to the disk), so a full disk or a quota is a failure with a reason, never a short file
// reported as written. A file that could not be written whole is removed.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class FileWriteMode {
    Replace,   // create or truncate
    CreateNew  // fail when the path exists (a backup never overwrites an older one)
};

// Empty when written; else one line: "<path>: <why>".
// durable: on the disk before it returns (a copy of the player's data), not only in the page cache.
std::string WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                           FileWriteMode mode = FileWriteMode::Replace, bool durable = false);

}  // namespace engine
