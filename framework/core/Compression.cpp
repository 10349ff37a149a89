#include "framework/core/Compression.h"

namespace OVCore::Utils {

std::string Compression::CompressStringGZip(std::string_view) { return {}; }
std::optional<std::string> Compression::DecompressStringGZip(std::string_view) { return std::nullopt; }
std::string Compression::EncodeBase64(std::string_view) { return {}; }
std::optional<std::string> Compression::DecodeBase64(std::string_view) { return std::nullopt; }

}  // namespace OVCore::Utils
