// Any text must decode or fail cleanly, in both readings; the strict reading accepts a part of what
// the store's reading does, and reads it the same. Whatever decodes must encode, and what it encodes
// to must decode again, strictly. The text settles after one more round: the first rewrite may still change numbers
// (a 64-bit integer beyond 15 digits is written in exponent form and reads back as a float), but a
// rewrite of the rewrite must not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/JsonSerializer.h"

using OVCore::Utils::JsonReading;
using OVCore::Utils::JsonSerializer;

namespace {

std::string Rewrite(std::string_view text, bool pretty) {
    const auto value = JsonSerializer::JsonDecode(text);
    if (!value) std::abort();
    const auto written = JsonSerializer::JsonEncode(*value, pretty);
    if (!written) std::abort();
    return *written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto value = JsonSerializer::JsonDecode(input);
    const auto stored = JsonSerializer::JsonDecode(input, JsonReading::Stored);
    if (value && (!stored || !(*stored == *value))) std::abort();
    if (!value) return 0;
    for (const bool pretty : {false, true}) {
        const auto text = JsonSerializer::JsonEncode(*value, pretty);
        if (!text) std::abort();
        const std::string once = Rewrite(*text, pretty);
        if (Rewrite(once, pretty) != once) std::abort();
    }
    return 0;
}
