#pragma once
// The save store's payload packing: UTF-8 text → one gzip stream (RFC 1952) → standard base64
// (RFC 4648 alphabet, "=" padding, no line breaks), and back.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace OVCore::Utils {

class Compression {
public:
    // Decompression stops with a failure past this many bytes, so a gzip bomb cannot exhaust memory.
    static constexpr std::size_t MAX_DECOMPRESSED_BYTES = std::size_t{64} * 1024 * 1024;

    // Base64 of the gzip stream of the string's bytes.
    static std::string CompressStringGZip(std::string_view inputString);

    // nullopt when the text is not base64 of exactly one complete gzip stream (bad alphabet or
    // padding, bad header, bad checksum, truncated, trailing bytes, output over
    // maxBytes, never more than MAX_DECOMPRESSED_BYTES; `overCap` then says that was the reason).
    // Spaces, tabs and line breaks in the base64 are skipped. Output bytes that are not valid UTF-8
    // are replaced by U+FFFD. The empty text is not a gzip stream: nullopt.
    static std::optional<std::string> DecompressStringGZip(std::string_view compressedString,
                                                           std::size_t maxBytes = MAX_DECOMPRESSED_BYTES,
                                                           bool* overCap = nullptr);

    // Standard base64 with "=" padding and no line breaks.
    static std::string EncodeBase64(std::string_view bytes);
    // nullopt on a character outside the alphabet, misplaced "=" or a length that is not a multiple
    // of four (spaces, tabs and line breaks skipped).
    static std::optional<std::string> DecodeBase64(std::string_view text);
};

}  // namespace OVCore::Utils
