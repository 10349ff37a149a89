// Any text must unpack or fail cleanly; what unpacks is valid UTF-8 and packs back to itself.
// The input is tried as it is (the base64 layer) and as raw bytes wrapped in base64 (so the
// fuzzer can reach into the gzip header, deflate blocks and trailer directly).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/Compression.h"
#include "framework/core/Utf8.h"

using OVCore::Utils::Compression;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto bytes = Compression::DecodeBase64(input)) {
        if (Compression::DecodeBase64(Compression::EncodeBase64(*bytes)) != bytes) std::abort();
    }
    for (const std::string& packed : {std::string(input), Compression::EncodeBase64(input)}) {
        const auto text = Compression::DecompressStringGZip(packed);
        if (!text) continue;
        if (!OVCore::Utils::Utf8::IsValid(*text)) std::abort();
        if (Compression::DecompressStringGZip(Compression::CompressStringGZip(*text)) != text) std::abort();
    }
    return 0;
}
