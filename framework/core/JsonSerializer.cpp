#include "framework/core/JsonSerializer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "framework/core/Utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace OVCore::Utils {

// The reader fills a dictionary's members directly and settles repeated keys once per object.
struct JsonDecodeAccess {
    static std::vector<JsonMember>& Members(JsonDictionary& dictionary) { return dictionary.m_members; }
    // Entry i of the hashes must belong to member i, so this is called once the members are in
    // place and in the order they were read.
    static void Finish(JsonDictionary& dictionary, const std::uint64_t* hashes) { dictionary.MergeRepeatedKeys(hashes); }
    static std::uint64_t Hash(std::string_view key) { return JsonDictionary::HashKey(key); }
};

namespace {

// ---- writer ----

// 0: written as it is; 1: short escape; 2: \u escape of a control code; 3: start of a non-ASCII
// character (and DEL, which falls under "above 126").
constexpr std::array<std::uint8_t, 256> MakeWriteClass() {
    // The order of the steps matters: all control codes are first marked for the long escape, then
    // those with a short form, such as the newline, are overwritten. Entries left at zero,
    // including "/", are written unchanged.
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 32; ++c) table[c] = 2;
    for (char c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'}) table[static_cast<unsigned char>(c)] = 1;
    for (int c = 127; c < 256; ++c) table[c] = 3;
    return table;
}
constexpr std::array<std::uint8_t, 256> WRITE_CLASS = MakeWriteClass();

constexpr char HEX[] = "0123456789abcdef";

void AppendUnitEscape(std::string& out, unsigned unit) {
    const char text[6] = {'\\', 'u', HEX[(unit >> 12) & 0xF], HEX[(unit >> 8) & 0xF], HEX[(unit >> 4) & 0xF],
                          HEX[unit & 0xF]};
    out.append(text, 6);
}

// Copies runs of ordinary characters in one append and stops only for bytes that need an escape.
// The output is pure ASCII whatever the input holds.
void WriteString(std::string& out, std::string_view text) {
    out.push_back('"');
    auto p = reinterpret_cast<const unsigned char*>(text.data());
    const auto end = p + text.size();
    while (p < end) {
        const unsigned char* run = p;
        while (p < end && WRITE_CLASS[*p] == 0) ++p;
        if (p != run) out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end) break;
        switch (WRITE_CLASS[*p]) {
            case 1: {
                char escaped = 0;
                switch (*p) {
                    case '"': escaped = '"'; break;
                    case '\\': escaped = '\\'; break;
                    case '\b': escaped = 'b'; break;
                    case '\f': escaped = 'f'; break;
                    case '\n': escaped = 'n'; break;
                    case '\r': escaped = 'r'; break;
                    default: escaped = 't'; break;
                }
                const char pair[2] = {'\\', escaped};
                out.append(pair, 2);
                ++p;
                break;
            }
            case 2: AppendUnitEscape(out, *p++); break;
            default: {
                // Decode moves p past the bytes it used, which is what carries the loop forward in
                // this branch.
                const char32_t cp = Utf8::Decode(p, end);
                if (cp < 0x10000) {
                    AppendUnitEscape(out, static_cast<unsigned>(cp));
                } else {
                    const char32_t v = cp - 0x10000;
                    AppendUnitEscape(out, static_cast<unsigned>(0xD800 + (v >> 10)));
                    AppendUnitEscape(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
                }
                break;
            }
        }
    }
    out.push_back('"');
}

void WriteInteger(std::string& out, std::int64_t value) {
    // The longest 64-bit value has 20 characters, sign included, so the conversion cannot run out
    // of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// Integers below this magnitude are exact in a double and have at most 15 digits, so writing them
// directly gives the same text as the general format.
constexpr std::int64_t DIRECT_INTEGER_LIMIT = 1'000'000'000'000'000;

// General format with at most 15 significant digits: fixed notation for decimal exponents -5 < e < 15,
// else d[.ddd]E±XX (at least two exponent digits).
bool WriteDouble(std::string& out, double value) {
    // JSON has no form for NaN or the infinities, so one such number makes the whole encoding
    // fail.
    if (!std::isfinite(value)) return false;
    // Negative zero compares equal to zero and is therefore written without its sign.
    if (value == 0.0) {
        out.push_back('0');
        return true;
    }
    // The magnitude test also keeps the cast to a 64-bit integer in range.
    if (std::trunc(value) == value && std::fabs(value) < static_cast<double>(DIRECT_INTEGER_LIMIT)) {
        WriteInteger(out, static_cast<std::int64_t>(value));
        return true;
    }
    // to_chars rounds correctly: "d.dddddddddddddde±XX".
    char sci[40];
    // One digit before the point and 14 after it make the 15 significant digits. The loop below
    // collects them without the point, and trailing zeros are then dropped: 1234.5 leaves the
    // digits 12345 and the exponent 3.
    const auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const char* p = sci;
    const char* end = result.ptr;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[15];
    int count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    // p stands on the "e". from_chars accepts a minus sign but not a plus, so a plus is stepped
    // over.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    while (count > 1 && digits[count - 1] == '0') --count;

    char text[48];
    char* w = text;
    if (negative) *w++ = '-';
    // Very small and very large numbers keep the exponent form: 1e15 is written as 1E+15 and
    // 0.00000015 as 1.5E-07.
    if (exponent <= -5 || exponent >= 15) {
        *w++ = digits[0];
        if (count > 1) {
            *w++ = '.';
            for (int i = 1; i < count; ++i) *w++ = digits[i];
        }
        *w++ = 'E';
        *w++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) *w++ = '0';
        w = std::to_chars(w, text + sizeof text, magnitude).ptr;
    } else if (exponent < 0) {
        *w++ = '0';
        *w++ = '.';
        // Zeros between the point and the first digit: 0.0001234 has the exponent -4, so three
        // zeros precede 1234.
        for (int i = -1; i > exponent; --i) *w++ = '0';
        for (int i = 0; i < count; ++i) *w++ = digits[i];
    } else {
        // The first exponent + 1 digits stand before the point, so 12345 with exponent 3 becomes
        // 1234.5. Zeros fill in when digits run out: 99999999999999.99 rounds to the single digit
        // 1 with exponent 14 and is written as 100000000000000.
        for (int i = 0; i <= exponent; ++i) *w++ = i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            *w++ = '.';
            for (int i = exponent + 1; i < count; ++i) *w++ = digits[i];
        }
    }
    out.append(text, static_cast<std::size_t>(w - text));
    return true;
}

// Appends to a string owned by the caller. After a false result that string holds a partial
// document and must be thrown away, as JsonEncode does.
class Writer {
public:
    Writer(std::string& out, bool pretty) : m_out(out), m_pretty(pretty) {}

    // depth is the level of the enclosing container, 0 at the top. Only dictionaries and lists add
    // one, so plain values never hit the nesting limit.
    bool Write(const JsonValue& value, int depth) {
        const JsonValue::Storage& storage = value.GetStorage();
        switch (value.GetKind()) {
            case JsonKind::String: WriteString(m_out, *std::get_if<std::string>(&storage)); return true;
            case JsonKind::Dictionary: return WriteDictionary(*std::get_if<JsonDictionary>(&storage), depth + 1);
            case JsonKind::List: return WriteList(*std::get_if<JsonList>(&storage), depth + 1);
            case JsonKind::Int32: WriteInteger(m_out, *std::get_if<std::int32_t>(&storage)); return true;
            case JsonKind::Int64: {
                const std::int64_t v = *std::get_if<std::int64_t>(&storage);
                // Larger magnitudes go through the 15-digit format, so 1234567890123456789 is
                // written as 1.23456789012346E+18.
                if (v > -DIRECT_INTEGER_LIMIT && v < DIRECT_INTEGER_LIMIT) {
                    WriteInteger(m_out, v);
                    return true;
                }
                return WriteDouble(m_out, static_cast<double>(v));
            }
            // A float is widened first and its extra digits show: 0.1f is written as
            // 0.100000001490116.
            case JsonKind::Float: return WriteDouble(m_out, static_cast<double>(*std::get_if<float>(&storage)));
            case JsonKind::Double: return WriteDouble(m_out, *std::get_if<double>(&storage));
            case JsonKind::Null: m_out.append("null", 4); return true;
            case JsonKind::Bool:
                if (*std::get_if<bool>(&storage))
                    m_out.append("true", 4);
                else
                    m_out.append("false", 5);
                return true;
        }
        return false;
    }

private:
    void NewLine(int depth) {
        m_out.push_back('\n');
        m_out.append(static_cast<std::size_t>(depth) * 2, ' ');
    }

    bool WriteDictionary(const JsonDictionary& dictionary, int depth) {
        return WriteContainer(dictionary, '{', '}', depth, [this](const JsonMember& member, int d) {
            WriteString(m_out, member.key);
            m_out.append(m_pretty ? ": " : ":", m_pretty ? 2 : 1);
            return Write(member.value, d);
        });
    }

    bool WriteList(const JsonList& list, int depth) {
        return WriteContainer(list, '[', ']', depth,
                              [this](const JsonValue& element, int d) { return Write(element, d); });
    }

    // Shared frame for both container kinds; the callback writes one item and its false result
    // ends the walk at once. Recursion passes through here at each level, so this one depth check
    // covers any mix of dictionaries and lists.
    template <class Items, class WriteItem>
    bool WriteContainer(const Items& items, char open, char close, int depth, WriteItem writeItem) {
        if (depth > JsonSerializer::MAX_DEPTH) return false;
        m_out.push_back(open);
        bool first = true;
        for (const auto& item : items) {
            // Compact output has a space after the comma but none after the colon, as in {"a":1,
            // "b":2}. Pretty output puts a line break after the comma instead.
            if (!first) m_out.append(m_pretty ? "," : ", ", m_pretty ? 1 : 2);
            first = false;
            if (m_pretty) NewLine(depth);
            if (!writeItem(item, depth)) return false;
        }
        // An empty container stays on one line as {} or []. Otherwise the closing bracket lines up
        // with the line that opened it, one level further out.
        if (m_pretty && !first) NewLine(depth - 1);
        m_out.push_back(close);
        return true;
    }

    std::string& m_out;
    bool m_pretty;
};

// ---- reader ----

// Bytes a string copies as they are: not '"', not '\\', printable ASCII.
constexpr std::array<bool, 256> MakePlainString() {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 128; ++c) table[c] = c != '"' && c != '\\';
    return table;
}
constexpr std::array<bool, 256> PLAIN_STRING = MakePlainString();

// Only marks where a number token may continue. Whether the characters form a number is decided
// afterwards by the parsing functions.
constexpr std::array<bool, 256> MakeNumberChar() {
    std::array<bool, 256> table{};
    for (char c : std::string_view("0123456789+-.eE")) table[static_cast<unsigned char>(c)] = true;
    return table;
}
constexpr std::array<bool, 256> NUMBER_CHAR = MakeNumberChar();

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A number token of RFC 8259's grammar taken apart in one pass: value = ±digits × 10^exponent.
struct NumberParts {
    std::uint64_t digits = 0;  // the significant digits as an integer (exact while `exact`)
    int exponent = 0;
    int significant = 0;       // digits from the first non-zero one on
    bool negative = false;
    bool fractional = false;   // has '.', 'e' or 'E'
    bool exact = true;         // at most 19 significant digits, an exponent of sane size
};

// False when the token is not RFC 8259's number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool ScanJsonNumber(std::string_view t, NumberParts& n) {
    const char* p = t.data();
    const char* const end = p + t.size();
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto add = [&n](char c) {
        if (n.significant == 0 && c == '0') return;  // a leading zero says nothing
        if (++n.significant <= 19)
            n.digits = n.digits * 10 + static_cast<unsigned>(c - '0');
        else
            n.exact = false;
    };
    if (p < end && *p == '-') {
        n.negative = true;
        ++p;
    }
    if (p == end) return false;
    if (*p == '0') {
        ++p;
    } else if (isDigit(*p)) {
        for (; p < end && isDigit(*p); ++p) add(*p);
    } else {
        return false;
    }
    if (p < end && *p == '.') {
        n.fractional = true;
        const char* from = ++p;
        for (; p < end && isDigit(*p); ++p) {
            add(*p);
            --n.exponent;
        }
        if (p == from) return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        n.fractional = true;
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        const char* from = p;
        int e = 0;
        for (; p < end && isDigit(*p); ++p)
            if (e < 100000) e = e * 10 + (*p - '0');
        if (p == from) return false;
        if (e >= 100000) n.exact = false;
        n.exponent += negative ? -e : e;
    }
    return p == end;
}

// The float nearest to the number, without a general decimal conversion: digits and 10^|exponent|
// are both exact doubles, so one multiplication or division rounds correctly to double; rounding
// that on to float is correct unless the double lies on or next to the midpoint of two floats, where
// the second rounding could go the other way than one from the decimal would. False then, and for
// anything outside the normal float range: the caller converts the text in full.
bool FastFloat(const NumberParts& n, float& out) {
    constexpr double POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!n.exact || n.digits > (std::uint64_t{1} << 53) || n.exponent < -22 || n.exponent > 22) return false;
    if (n.digits == 0) {
        out = n.negative ? -0.0f : 0.0f;
        return true;
    }
    const double m = static_cast<double>(n.digits);
    const double d = n.exponent < 0 ? m / POWERS[-n.exponent] : m * POWERS[n.exponent];
    if (d < static_cast<double>(std::numeric_limits<float>::min()) || d > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    // The 29 bits a double has below a float's last one: 1 followed by zeros is a float midpoint.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    const std::uint64_t below = bits & ((std::uint64_t{1} << 29) - 1);
    constexpr std::uint64_t MIDPOINT = std::uint64_t{1} << 28;
    if (below + 1 >= MIDPOINT && below <= MIDPOINT + 1) return false;
    const float f = static_cast<float>(d);
    out = n.negative ? -f : f;
    return true;
}

// [+-]?digits, magnitude limited to what int64 holds for the sign.
bool ParseInt64(std::string_view token, std::int64_t& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    if (i == token.size()) return false;
    // The negative side reaches one further than the positive side: 2^63 against 2^63 - 1.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c < '0' || c > '9') return false;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests for overflow before multiplying. With magnitude 922337203685477580 and the
        // positive limit ending in 807, a next digit 7 still passes, while 8 lowers the quotient
        // to ...579 and is refused.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // The negation is done unsigned, because 2^63 itself has no positive signed 64-bit form.
    out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// Members of the dictionaries being read, a nested dictionary's above its parent's, with their keys'
// hashes. Chunks never move, so a member stays put while its value (perhaps a dictionary) is read;
// a finished dictionary moves its members out into a vector of exactly their number. Reused from
// decode to decode, so a dictionary's members cost no regrowth.
class MemberStack {
public:
    // Keeps the chunks and the hash array for the next decode; only the count goes back to zero.
    void Clear() { m_size = 0; }
    std::size_t Size() const { return m_size; }
    // The slot may still hold a key and value left by a decode that failed, so the caller has to
    // set both.
    JsonMember& Push(std::uint64_t hash) {
        if (m_size == m_chunks.size() * CHUNK) m_chunks.push_back(std::make_unique<JsonMember[]>(CHUNK));
        if (m_size == m_hashes.size()) m_hashes.resize(m_size + CHUNK);
        m_hashes[m_size] = hash;
        return At(m_size++);
    }
    // Member 130, for example, is slot 2 of chunk 2.
    JsonMember& At(std::size_t i) { return m_chunks[i / CHUNK][i % CHUNK]; }
    // The entries stay readable after MoveOut, which lowers the count but leaves the array alone.
    // A later Push may overwrite them or move the array, so the pointer is for immediate use.
    const std::uint64_t* Hashes(std::size_t from) const { return m_hashes.data() + from; }
    // Moves the members from `from` on into `out`, and drops them here.
    void MoveOut(std::size_t from, std::vector<JsonMember>& out) {
        out.reserve(m_size - from);
        for (std::size_t i = from; i < m_size; ++i) out.push_back(std::move(At(i)));
        m_size = from;
    }

private:
    static constexpr std::size_t CHUNK = 64;
    std::vector<std::unique_ptr<JsonMember[]>> m_chunks;
    std::vector<std::uint64_t> m_hashes;
    std::size_t m_size = 0;
};

class Reader {
public:
    Reader(const char* begin, const char* end, MemberStack& members, bool strict)
        : m_p(begin), m_end(end), m_stack(members), m_strict(strict) {
        m_stack.Clear();
    }

    // Exactly one value is accepted, with optional whitespace around it. Empty input fails, and so
    // does anything after the value, as in "1 2".
    bool ReadDocument(JsonValue& out) {
        SkipWhitespace();
        if (!ReadValue(out, 0)) return false;
        SkipWhitespace();
        return m_p == m_end;
    }

private:
    void SkipWhitespace() {
        const char* p = m_p;
        while (p < m_end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        m_p = p;
    }

    // The first character alone decides the type. Callers have already skipped whitespace, and on
    // success m_p stands just behind the value.
    bool ReadValue(JsonValue& out, int depth) {
        if (m_p == m_end) return false;
        switch (*m_p) {
            case '"': return ReadString(out.Emplace<std::string>());
            case '{': return ReadDictionary(out.Emplace<JsonDictionary>(), depth + 1);
            case '[': return ReadList(out.Emplace<JsonList>(), depth + 1);
            // The comma expression discards what Emplace returns, so storing the value false
            // further down still reports success.
            case 't': return ReadLiteral("true", 4) && (out.Emplace<bool>(true), true);
            case 'f': return ReadLiteral("false", 5) && (out.Emplace<bool>(false), true);
            case 'n': return ReadLiteral("null", 4) && (out.Emplace<std::monostate>(), true);
            default:
                if (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) return ReadNumber(out);
                return false;
        }
    }

    bool ReadLiteral(const char* word, std::size_t length) {
        if (static_cast<std::size_t>(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0) return false;
        m_p += length;
        return true;
    }

    // base marks where this dictionary's members start on the shared stack. In {"a":{"b":1},"c":2}
    // the outer "a" takes slot 0 and the inner dictionary starts at 1; its "b" is moved out at the
    // inner brace, so "c" then takes slot 1.
    bool ReadDictionary(JsonDictionary& dictionary, int depth) {
        if (depth > JsonSerializer::MAX_DEPTH) return false;
        ++m_p;
        SkipWhitespace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        const std::size_t base = m_stack.Size();
        for (;;) {
            // This also catches a trailing comma, since "}" is not a quote.
            if (m_p == m_end || *m_p != '"') return false;
            std::string key;
            if (!ReadString(key)) return false;
            JsonMember& member = m_stack.Push(JsonDecodeAccess::Hash(key));  // hashed while in cache
            member.key = std::move(key);
            SkipWhitespace();
            if (m_p == m_end || *m_p != ':') return false;
            ++m_p;
            SkipWhitespace();
            if (!ReadValue(member.value, depth)) return false;
            SkipWhitespace();
            if (m_p == m_end) return false;
            if (*m_p == '}') {
                ++m_p;
                // The hashes are read after the move, which works because MoveOut leaves them in
                // place and nothing is pushed in between.
                m_stack.MoveOut(base, JsonDecodeAccess::Members(dictionary));
                JsonDecodeAccess::Finish(dictionary, m_stack.Hashes(base));
                return true;
            }
            if (*m_p != ',') return false;
            ++m_p;
            SkipWhitespace();
        }
    }

    bool ReadList(JsonList& list, int depth) {
        if (depth > JsonSerializer::MAX_DEPTH) return false;
        ++m_p;
        SkipWhitespace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        list.reserve(4);
        for (;;) {
            // The element is parsed in place. The reference stays valid because nothing adds to
            // this list until ReadValue returns. A trailing comma fails here, as "]" starts no
            // value.
            if (!ReadValue(list.emplace_back(), depth)) return false;
            SkipWhitespace();
            if (m_p == m_end) return false;
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            if (*m_p != ',') return false;
            ++m_p;
            SkipWhitespace();
        }
    }

    // First byte from p on that a string cannot copy as it is ('"', '\\', a control code or
    // non-ASCII), or end.
    const char* ScanPlain(const char* p) const {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(' ');
        while (m_end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Signed: bytes from 0x80 on compare below ' ' too, and are stops as well.
            const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                                 _mm_cmplt_epi8(bytes, space));
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(special));
            if (mask != 0) return p + __builtin_ctz(mask);
            p += 16;
        }
#endif
        while (p < m_end && PLAIN_STRING[static_cast<unsigned char>(*p)]) ++p;
        return p;
    }

    // m_p is at the opening quote.
    bool ReadString(std::string& out) {
        // The common case, a string without escapes or non-ASCII bytes, is finished with one scan
        // and one copy. Otherwise out keeps the plain prefix and the slower routine continues from
        // m_p.
        ++m_p;
        const char* run = m_p;
        m_p = ScanPlain(m_p);
        out.assign(run, m_p);
        if (m_p < m_end && *m_p == '"') {
            ++m_p;
            return true;
        }
        return ReadStringRest(out);
    }

    // The closing quote of the string m_p is inside of, or end: a quote after an even run of
    // backslashes (m_p is at the string's first backslash or non-ASCII byte, none come before it).
    const char* StringEnd() const {
        // Backslashes pair up, so an even run escapes only itself: after two of them the quote
        // ends the string, after one it is part of the text.
        auto closes = [&](const char* q) {
            std::size_t slashes = 0;
            while (q - slashes > m_p && q[-1 - static_cast<std::ptrdiff_t>(slashes)] == '\\') ++slashes;
            return slashes % 2 == 0;
        };
        const char* p = m_p;
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        while (m_end - p >= 16) {
            unsigned mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), quote)));
            // mask &= mask - 1 clears the lowest set bit, so the quotes of a block are tried from
            // left to right.
            for (; mask != 0; mask &= mask - 1)
                if (const char* q = p + __builtin_ctz(mask); closes(q)) return q;
            p += 16;
        }
#endif
        for (; p < m_end; ++p)
            if (*p == '"' && closes(p)) return p;
        return m_end;
    }

    bool ReadStringRest(std::string& out) {
        // Escapes only shorten the text (only a stray byte's replacement lengthens it, and that
        // regrows): room for the rest as it stands is made once and written through an offset.
        std::size_t w = out.size();
        out.resize(w + static_cast<std::size_t>(StringEnd() - m_p));
        auto room = [&](std::size_t n) {
            if (w + n > out.size()) out.resize(std::max(w + n, out.size() * 2));
        };
        auto put = [&](const char* bytes, std::size_t n) {
            room(n);
            std::memcpy(out.data() + w, bytes, n);
            w += n;
        };
        for (;;) {
            const char* run = m_p;
            m_p = ScanPlain(m_p);
            put(run, static_cast<std::size_t>(m_p - run));
            if (m_p == m_end) return false;
            const char c = *m_p;
            if (c == '"') {
                ++m_p;
                out.resize(w);
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                // A raw control code: refused by the strict reading, kept by the stored one.
                if (m_strict) return false;
                put(m_p++, 1);
                continue;
            }
            if (c != '\\') {
                // Non-ASCII: keep valid UTF-8, replace each stray byte.
                auto p = reinterpret_cast<const unsigned char*>(m_p);
                const unsigned char* start = p;
                const char32_t cp = Utf8::Decode(p, reinterpret_cast<const unsigned char*>(m_end));
                if (cp == Utf8::REPLACEMENT && p == start + 1) {
                    if (m_strict) return false;
                    room(4);
                    w += Utf8::Encode(Utf8::REPLACEMENT, out.data() + w);
                } else {
                    put(m_p, static_cast<std::size_t>(reinterpret_cast<const char*>(p) - m_p));
                }
                m_p = reinterpret_cast<const char*>(p);
                continue;
            }
            if (++m_p == m_end) return false;
            char single;
            switch (*m_p++) {
                case '"': single = '"'; break;
                case '\\': single = '\\'; break;
                case '/': single = '/'; break;
                case 'b': single = '\b'; break;
                case 'f': single = '\f'; break;
                case 'n': single = '\n'; break;
                case 'r': single = '\r'; break;
                case 't': single = '\t'; break;
                case 'u': {
                    int unit = 0;
                    if (!ReadHex4(unit)) return false;
                    char32_t cp = static_cast<char32_t>(unit);
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        // Joined only with a directly following \u low surrogate.
                        int low = 0;
                        if (m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                            const char* save = m_p;
                            m_p += 2;
                            if (!ReadHex4(low)) return false;
                            if (low >= 0xDC00 && low <= 0xDFFF)
                                cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                     (static_cast<char32_t>(low) - 0xDC00);
                            else
                                cp = Utf8::REPLACEMENT, m_p = save;
                        } else {
                            cp = Utf8::REPLACEMENT;
                        }
                    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                        cp = Utf8::REPLACEMENT;
                    }
                    room(4);
                    w += Utf8::Encode(cp, out.data() + w);
                    continue;
                }
                default: return false;
            }
            room(1);
            out[w++] = single;
        }
    }

    // Moves m_p only when all four characters are hex digits.
    bool ReadHex4(int& out) {
        if (m_end - m_p < 4) return false;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(m_p[i]);
            if (digit < 0) return false;
            value = value * 16 + digit;
        }
        m_p += 4;
        out = value;
        return true;
    }

    bool ReadNumber(JsonValue& out) {
        const char* start = m_p;
        const char* p = start;  // not m_p: a member would be stored back at every byte
        while (p < m_end && NUMBER_CHAR[static_cast<unsigned char>(*p)]) ++p;
        m_p = p;
        const std::string_view token(start, static_cast<std::size_t>(p - start));
        NumberParts parts;
        if (ScanJsonNumber(token, parts)) {
            if (parts.fractional) {
                float f = 0;
                if (FastFloat(parts, f)) {
                    out.Emplace<float>(f);
                    return true;
                }
            } else if (parts.significant <= 18) {
                const auto magnitude = static_cast<std::int64_t>(parts.digits);
                EmplaceInteger(token, parts.negative ? -magnitude : magnitude, out);
                return true;
            }
        } else if (m_strict) {
            return false;
        }
        if (token.find_first_of(".eE") != std::string_view::npos) return ReadFloat(token, out);
        std::int64_t value = 0;
        if (!ParseInt64(token, value)) return false;
        EmplaceInteger(token, value, out);
        return true;
    }

    static void EmplaceInteger(std::string_view token, std::int64_t value, JsonValue& out) {
        // Up to 9 characters always fit 32 bits; 10 or 11 fall back to 32 bits when they fit.
        if (token.size() <= 11 && value >= -2147483647 && value <= 2147483647)
            out.Emplace<std::int32_t>(static_cast<std::int32_t>(value));
        else
            out.Emplace<std::int64_t>(value);
    }

    // Takes the narrowest type whose range holds the number: 0.5 becomes a Float, 1e300 a Double.
    // The choice looks at range and not at precision, so a number within float range is rounded to
    // the nearest float.
    static bool ReadFloat(std::string_view token, JsonValue& out) {
        const char* first = token.data();
        const char* last = first + token.size();
        if (first < last && *first == '+') {
            ++first;
            if (first < last && (*first == '+' || *first == '-')) return false;
        }
        float f = 0;
        const auto fr = std::from_chars(first, last, f);
        if (fr.ptr == last && fr.ec == std::errc()) {
            out.Emplace<float>(f);
            return true;
        }
        // Distinguishes bad syntax from bad range: "1.2.3" stops before the end of the token and
        // fails, while a well-formed number outside float range goes on to the next attempt.
        if (fr.ptr != last || fr.ec != std::errc::result_out_of_range) return false;
        // Finite but beyond float range (or below its smallest step): keep it as a double.
        double d = 0;
        const auto dr = std::from_chars(first, last, d);
        if (dr.ptr == last && dr.ec == std::errc() && std::isfinite(d)) {
            out.Emplace<double>(d);
            return true;
        }
        if (dr.ptr != last || dr.ec != std::errc::result_out_of_range) return false;
        // The largest doubles are written with 15 digits that round above the largest double
        // ("1.79769313486232E+308"); read those back as it, but not genuinely larger numbers.
        long double wide = 0;
        const auto wr = std::from_chars(first, last, wide);
        if (wr.ptr != last || wr.ec != std::errc()) return false;
        constexpr long double LARGEST_WRITTEN = 1.79769313486232E+308L;
        // The lower bound refuses numbers that failed because they are too small for a double,
        // such as 1e-400, which would otherwise turn into the largest one.
        if (std::fabs(wide) > LARGEST_WRITTEN || std::fabs(wide) < 1.0L) return false;
        out.Emplace<double>(std::copysign(std::numeric_limits<double>::max(), static_cast<double>(wide)));
        return true;
    }

    const char* m_p;
    const char* m_end;
    MemberStack& m_stack;
    bool m_strict;
};

}  // namespace

// Gives nullopt when the tree holds a non-finite number, nests too deeply or needs a string beyond
// the maximum length.
std::optional<std::string> JsonSerializer::JsonEncode(const JsonValue& value, bool isPretty) {
    try {
        std::string out;
        out.reserve(BUILDER_CAPACITY);
        Writer writer(out, isPretty);
        if (!writer.Write(value, 0)) return std::nullopt;
        return out;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

std::optional<JsonValue> JsonSerializer::JsonDecode(std::string_view json, JsonReading reading) {
    try {
        thread_local MemberStack members;
        JsonValue value;
        Reader reader(json.data(), json.data() + json.size(), members, reading == JsonReading::Strict);
        if (!reader.ReadDocument(value)) return std::nullopt;
        return value;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

}  // namespace OVCore::Utils
