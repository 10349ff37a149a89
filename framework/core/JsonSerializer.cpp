#include "framework/core/JsonSerializer.h"

namespace OVCore::Utils {

std::optional<std::string> JsonSerializer::JsonEncode(const JsonValue&, bool) { return std::nullopt; }
std::optional<JsonValue> JsonSerializer::JsonDecode(std::string_view) { return std::nullopt; }

}  // namespace OVCore::Utils
