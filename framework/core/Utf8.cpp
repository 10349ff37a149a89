/*
 * Converts between UTF-8 bytes and code points, and checks or repairs whole texts. IsValid and
 * Sanitize both walk the text with Decode, which moves at least one byte forward even on bad
 * input, so their loops end. They tell an error from a real U+FFFD by how far Decode moved.
 */
#include "framework/core/Utf8.h"

namespace OVCore::Utils::Utf8 {

char32_t Decode(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b0 = *p;
    if (b0 < 0x80) {
        ++p;
        return b0;
    }
    int length;
    char32_t cp;
    char32_t min;
    // The lead byte's high bits give the length, its low bits start the value, and min is the
    // smallest value that needs that length.
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++p;
        return REPLACEMENT;
    }
    if (end - p < length) {
        ++p;
        return REPLACEMENT;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = p[i];
        if ((b & 0xC0) != 0x80) {
            ++p;
            return REPLACEMENT;
        }
        // Each continuation byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // C0 80 yields 0, below the two-byte minimum of 0x80, so an overlong form is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++p;
        return REPLACEMENT;
    }
    p += length;
    return cp;
}

// Does not check its input: the caller passes a scalar value and room for four bytes.
std::size_t Encode(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

void Append(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, Encode(cp, bytes));
}

bool IsValid(std::string_view text) {
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    const auto end = p + text.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const unsigned char* start = p;
        // A literal U+FFFD in the text is valid; only a replacement produced for one byte is not.
        if (Decode(p, end) == REPLACEMENT && p == start + 1) return false;
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    const auto end = p + text.size();
    while (p < end) {
        const unsigned char* start = p;
        const char32_t cp = Decode(p, end);
        // A genuine U+FFFD takes three bytes and is copied below like other valid text.
        if (cp == REPLACEMENT && p == start + 1)
            Append(out, REPLACEMENT);
        else
            out.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
    }
    return out;
}

}  // namespace OVCore::Utils::Utf8
