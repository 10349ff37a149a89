#pragma once
// UTF-8 helpers shared by the JSON text and the compression (internal to framework/core).
#include <cstddef>
#include <string>
#include <string_view>

namespace OVCore::Utils::Utf8 {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes one character starting at p (p < end) and advances p past it. A byte that does not start
// a valid, shortest-form sequence of a scalar value (no surrogates, at most U+10FFFF) gives
// REPLACEMENT and advances by that one byte.
char32_t Decode(const unsigned char*& p, const unsigned char* end);

void Append(std::string& out, char32_t codePoint);
// Writes the code point's UTF-8 bytes (at most 4) to out; returns how many.
std::size_t Encode(char32_t codePoint, char* out);

bool IsValid(std::string_view text);

// The text with each invalid byte replaced by U+FFFD.
std::string Sanitize(std::string_view text);

}  // namespace OVCore::Utils::Utf8
