#pragma once
// The save store's JSON text. The rules are fixed because buckets written by one version of the
// game are read by the next:
//
// Writer (compact): members ", "-separated with no space around ":", elements ", "-separated,
// members in enumeration order. In strings " \ backspace form-feed LF CR tab get their short
// escapes, every other UTF-16 code unit below 32 or above 126 is written as \u and four lower-case
// hex digits (non-ASCII text as its UTF-16 units, astral characters as surrogate pairs); bytes that
// are not valid UTF-8 are written as \ufffd. Numbers are widened to double and written with at most
// 15 significant digits, "." as decimal point, no fraction when integral, exponent form ("1E-05",
// "1E+15") below 1E-04 and from 1E+15 on. NaN and infinities cannot be written: the encode fails.
//
// Reader: whitespace is space, tab, LF, CR. A number token is the longest run of "0123456789+-.eE"
// and must start with a digit or "-". A token with ".", "e" or "E" reads as a 32-bit float (as a
// double when it is finite but beyond float range), so every number the writer writes reads back;
// otherwise up to 9 characters read as a 32-bit integer, 10 or 11 as a 64-bit integer delivered as
// 32-bit when its magnitude is at most 2147483647, 12 or more as a 64-bit integer. Escapes: \" \\ \/
// \b \f \n \r \t \uXXXX; a \u high surrogate followed by a \u low surrogate is joined into one
// character, a lone surrogate becomes U+FFFD, as do bytes of the text that are not valid UTF-8.
// A repeated key keeps its first place and takes the last value. Anything but whitespace after
// the value, nesting deeper than MAX_DEPTH, or any other syntax error fails the whole decode.
//
// Two readings, chosen by the caller per source of the text:
// - Strict (the default, for text the game did not write: imports, files, anything from outside):
//   RFC 8259 on top of the rules above. A number token must have the JSON grammar (so "012", "1.",
//   "-.123", "2.e3", "+1" fail), a string must not hold a raw control character (below U+0020) or a
//   byte that is not valid UTF-8.
// - Stored (the save store's own buckets): the stored-text rules read a number token as the
//   number its text parses to, so those tokens are read ("012" is 12, "1." is 1), raw control
//   characters are kept and stray bytes become U+FFFD. Text written by any version of the writer
//   reads the same both ways; the lenient reading only keeps a bucket that another writer of the
//   format produced from being set aside as damaged.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/JsonValue.h"

namespace OVCore::Utils {

enum class JsonReading { Strict, Stored };

class JsonSerializer {
public:
    // Room the text builder starts with.
    static constexpr std::size_t BUILDER_CAPACITY = 2000;
    // Deepest nesting of lists and dictionaries either direction accepts.
    static constexpr int MAX_DEPTH = 512;

    // nullopt when the tree holds a value that cannot be written (NaN, an infinity, nesting deeper
    // than MAX_DEPTH). isPretty puts each member and element on its own line, indented by two spaces.
    // Never throws (short of running out of memory).
    static std::optional<std::string> JsonEncode(const JsonValue& value, bool isPretty = false);

    // nullopt on any syntax error or number token that does not parse (under `reading`, see
    // above). Never throws (short of running out of memory).
    static std::optional<JsonValue> JsonDecode(std::string_view json, JsonReading reading = JsonReading::Strict);
};

}  // namespace OVCore::Utils
