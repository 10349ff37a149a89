/*
 * Turns numbers into text under .NET-style format strings and fills "{index,width:format}" items
 * in a template. Composite walks the template, ParseItem splits each item, and Arg::Text sends
 * numeric arguments to Number. Number converts the value to a Decimal, a string of digits with a
 * point position, so rounding works on decimal digits and not on binary fractions. A short letter
 * format then goes to FixedText or a plain digit form, and other formats go to PatternText.
 * Formats that cannot be used are logged and answered with default text or the item itself, so a
 * bad template still yields output.
 */
#include "framework/core/TextFormat.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace OVCore::TextFormat {

namespace {

// A finite number as decimal digits: value = 0.digits × 10^point, no leading zeros; zero has no digits.
struct Decimal {
    // Survives rounding to zero, so code that prints a sign also has to check IsZero.
    bool negative = false;
    std::string digits;
    // Counts integer digits when positive and zeros after the decimal point when negative: 1.25 is
    // "125" with point 1, and 0.05 is "5" with point -1.
    int point = 0;
};

Decimal DecimalOf(std::int64_t value) {
    Decimal d;
    d.negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest int64 value defined; its magnitude,
    // 9223372036854775808, does not fit the signed type.
    const std::uint64_t magnitude =
        d.negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Zero must leave the digits empty, since IsZero tests exactly that. Trailing zeros may stay:
    // 1200 is "1200" with point 4.
    if (magnitude != 0) d.digits = fmt::format_int(magnitude).str();
    d.point = static_cast<int>(d.digits.size());
    return d;
}

// From the shortest text that reads back as the same value ("1.25", "1e+16", "1.5e-07").
Decimal DecimalOfShortest(const std::string& text) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') d.negative = true, ++i;
    int beforePoint = 0;
    bool inFraction = false;
    // Collects the mantissa digits and counts those before the point; the exponent is read
    // separately below.
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        d.digits.push_back(text[i]);
        if (!inFraction) ++beforePoint;
    }
    // std::stoi accepts the sign and leading zeros, so "+16" gives 16 and "-07" gives -7.
    const int exponent = i < text.size() ? std::stoi(text.substr(i + 1)) : 0;
    const std::size_t firstNonZero = d.digits.find_first_not_of('0');
    // Only zeros were found: the point stays 0 and the sign is kept, so "-0" becomes a negative
    // zero.
    if (firstNonZero == std::string::npos) {
        d.digits.clear();
        return d;
    }
    // Dropped leading zeros shift the point, trailing ones do not. "0.05" collects "005" with one
    // digit before the point; two zeros go, leaving "5" and point 1 - 2 = -1. "1.5e-07" gives "15"
    // and 1 - 0 - 7 = -6.
    d.digits.erase(0, firstNonZero);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    d.point = beforePoint - static_cast<int>(firstNonZero) + exponent;
    return d;
}

bool IsZero(const Decimal& d) { return d.digits.empty(); }

// Rounds half away from zero to the given number of decimals.
void Round(Decimal& d, int decimals) {
    // The number of leading digits that survive. Callers pass zero or more decimals, which also
    // ensures that a value rounded to zero has a point of 0 or less and so no integer digits.
    const long keep = static_cast<long>(d.point) + decimals;
    if (keep >= static_cast<long>(d.digits.size())) return;
    // The value is below a tenth of the last kept place, so it cannot round up: 0.001 to no
    // decimals has keep -2.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Keep may be 0 here, in which case the first digit decides: 0.5 to no decimals drops its only
    // digit and carries into a new "1" with point 1.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries through trailing nines. 9.995 to two decimals keeps "999", which turns to "000";
        // the inserted 1 and the raised point then make it 10.
        int i = static_cast<int>(d.digits.size()) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    // Restores the form without trailing zeros. Nothing is left when the value rounded down to
    // zero, and IsZero then holds.
    const std::size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last == std::string::npos ? 0 : last + 1);
}

std::string IntegerDigits(const Decimal& d) {
    // Empty for magnitudes below 1; each caller decides whether a "0" is shown.
    if (d.point <= 0) return {};
    std::string out = d.digits.substr(0, static_cast<std::size_t>(d.point));
    // Puts back zeros the digit string does not hold: "1" with point 3 gives "100".
    out.append(static_cast<std::size_t>(d.point) - out.size(), '0');
    return out;
}

std::string FractionDigits(const Decimal& d, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Positions outside the stored digits read as '0'. For 0.05, point -1 makes the first
        // decimal position -1, a '0', and the second position 0, the '5'.
        const long at = static_cast<long>(d.point) + i;
        out.push_back(at >= 0 && at < static_cast<long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(at)]
                                                                           : '0');
    }
    return out;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567"
        // gives "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// "N2", "F0", "D5", "G": standard formats. Anything else is a pattern.
struct Standard {
    char kind;
    int precision;  // -1 when not given
};

std::optional<Standard> ParseStandard(std::string_view format) {
    // One letter and at most two digits, so the precision cannot exceed 99. Longer texts, and
    // those that start with no letter, such as "0.0", are treated as patterns.
    if (format.empty() || format.size() > 3) return std::nullopt;
    const char kind = format[0];
    if (!((kind >= 'A' && kind <= 'Z') || (kind >= 'a' && kind <= 'z'))) return std::nullopt;
    // Tells "N" (-1, the caller's default applies) from "N0" (no decimals).
    int precision = format.size() > 1 ? 0 : -1;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return std::nullopt;
        precision = precision * 10 + (format[i] - '0');
    }
    // Clearing bit 0x20 turns an ASCII letter to upper case, so "n0" and "N0" behave alike.
    return Standard{static_cast<char>(kind & ~0x20), precision};
}

// Takes the Decimal by value because Round changes it. 1234.5 with two decimals and grouping gives
// "1,234.50".
std::string FixedText(Decimal d, int decimals, bool grouped) {
    Round(d, decimals);
    std::string integer = IntegerDigits(d);
    if (integer.empty()) integer = "0";
    // Tested after rounding, so -0.004 with two decimals prints "0.00" without a minus.
    std::string out = (d.negative && !IsZero(d)) ? "-" : "";
    out += grouped ? Grouped(integer) : integer;
    if (decimals > 0) out += "." + FractionDigits(d, decimals);
    return out;
}

// ZERO is a place that can force a zero, HASH one that shows only digits the number has. The text
// is filled for LITERAL alone.
struct PatternToken {
    enum Kind { ZERO, HASH, LITERAL } kind;
    std::string text;
};

// Splits the pattern into tokens, counts the places on each side of the point, rounds to the
// decimals available, then lays the digits over the places with literals kept where they stand.
std::string PatternText(Decimal d, std::string_view pattern) {
    std::vector<PatternToken> integerPart;
    std::vector<PatternToken> fractionPart;
    bool inFraction = false;
    bool grouping = false;
    bool pendingComma = false;  // a ',' after a digit place, grouping if another digit place follows
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        auto& tokens = inFraction ? fractionPart : integerPart;
        const char c = pattern[i];
        if (c == '0' || c == '#') {
            // In "#,##0" the comma follows one place and precedes another, so grouping turns on
            // for the whole integer part. In "0," no place follows and the comma has no effect.
            if (pendingComma) grouping = true;
            pendingComma = false;
            tokens.push_back({c == '0' ? PatternToken::ZERO : PatternToken::HASH, {}});
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            pendingComma = false;
        } else if (c == ',' && !inFraction) {
            // A comma in the integer part is never printed itself; one that does not directly
            // follow a digit place also cancels a pending one.
            pendingComma = !integerPart.empty() && integerPart.back().kind != PatternToken::LITERAL;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            tokens.push_back({PatternToken::LITERAL, std::string(1, pattern[++i])});
        } else if (c == '\'' || c == '"') {
            // Quoted text is one literal. Without a closing quote it runs to the end of the
            // pattern, and setting i to end then finishes the loop.
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            tokens.push_back({PatternToken::LITERAL, std::string(pattern.substr(i + 1, end - i - 1))});
            i = end;
        } else {
            tokens.push_back({PatternToken::LITERAL, std::string(1, c)});
        }
    }

    int integerPlaces = 0;
    int minIntegerDigits = 0;
    for (const PatternToken& t : integerPart) {
        if (t.kind == PatternToken::LITERAL) continue;
        ++integerPlaces;
        // Counts from the leftmost '0' to the point, with any '#' in between: "#,##0" needs at
        // least 1 digit, "0##" needs 3.
        if (t.kind == PatternToken::ZERO || minIntegerDigits > 0) ++minIntegerDigits;
    }
    int maxDecimals = 0;
    int minDecimals = 0;
    for (const PatternToken& t : fractionPart) {
        if (t.kind == PatternToken::LITERAL) continue;
        ++maxDecimals;
        // The last '0' sets the minimum: "0.0#" shows one or two decimals.
        if (t.kind == PatternToken::ZERO) minDecimals = maxDecimals;
    }

    // Has to precede the digit extraction, as a carry can add an integer digit: 9.96 under "0.0"
    // becomes 10.0.
    Round(d, maxDecimals);
    std::string integer = IntegerDigits(d);
    if (static_cast<int>(integer.size()) < minIntegerDigits)
        integer.insert(0, static_cast<std::size_t>(minIntegerDigits) - integer.size(), '0');
    // Decimals beyond the required minimum lose their trailing zeros, so 1.5 under "0.0##" stays
    // "1.5".
    std::string fraction = FractionDigits(d, maxDecimals);
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') fraction.pop_back();

    // Integer digits fill the places from the right; the leftmost place takes every digit left over.
    std::vector<std::string> reversed;
    std::size_t remaining = integer.size();
    auto takeDigit = [&] {
        const std::size_t fromRight = integer.size() - remaining;
        std::string piece(1, integer[--remaining]);
        // The comma follows the digit within its piece because only the order of the pieces is
        // reversed later, not their contents.
        if (grouping && fromRight > 0 && fromRight % 3 == 0) piece.push_back(',');
        reversed.push_back(std::move(piece));
    };
    // Reaches 0 at the leftmost place, which then takes the rest: 12345 under "00-00" gives
    // "123-45".
    int placesLeft = integerPlaces;
    for (auto it = integerPart.rbegin(); it != integerPart.rend(); ++it) {
        if (it->kind == PatternToken::LITERAL) {
            reversed.push_back(it->text);
            continue;
        }
        --placesLeft;
        if (remaining > 0) takeDigit();
        while (placesLeft == 0 && remaining > 0) takeDigit();
    }

    std::string out;
    // The sign goes before leading literals, so -5 under "$0" reads "-$5". As in FixedText, a
    // value rounded to zero has none.
    if (d.negative && !IsZero(d) && integerPlaces + maxDecimals > 0) out.push_back('-');
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) out += *it;
    if (integerPlaces == 0 && !IsZero(d)) out += grouping ? Grouped(integer) : integer;
    // No decimals left means no point either: 3 under "0.##" gives "3".
    if (!fraction.empty()) out.push_back('.');
    std::size_t nextDecimal = 0;
    // Places without a remaining decimal print nothing, while literals among them still appear.
    for (const PatternToken& t : fractionPart) {
        if (t.kind == PatternToken::LITERAL)
            out += t.text;
        else if (nextDecimal < fraction.size())
            out.push_back(fraction[nextDecimal++]);
    }
    return out;
}

std::string DefaultText(std::string text) {
    if (text == "inf") return "Infinity";
    if (text == "-inf") return "-Infinity";
    if (text == "nan" || text == "-nan") return "NaN";
    const std::size_t e = text.find('e');
    // Exponents are shown with a capital letter: "1e+16" becomes "1E+16".
    if (e != std::string::npos) text[e] = 'E';
    return text;
}

template <typename F>
std::string FloatNumber(F value, std::string_view format) {
    // Infinities and NaN have no digits to lay out, so they must leave before the Decimal
    // conversion, whatever the format.
    if (!std::isfinite(value) || format.empty()) return Default(value);
    // The type is kept as a template parameter so the shortest text matches its own precision:
    // 0.1f yields "0.1", not the longer digits it would show as a double.
    const Decimal d = DecimalOfShortest(fmt::format("{}", value));
    if (const auto standard = ParseStandard(format)) {
        switch (standard->kind) {
            case 'N': return FixedText(d, standard->precision < 0 ? 2 : standard->precision, true);
            case 'F': return FixedText(d, standard->precision < 0 ? 2 : standard->precision, false);
            // A precision after G is ignored.
            case 'G': return Default(value);
            default:
                engine::Log::Error(fmt::format("Text format: \"{}\" is not a number format for fractions", format));
                return Default(value);
        }
    }
    return PatternText(d, format);
}

}  // namespace

// 1234 under "N" gives "1,234.00", since whole numbers get the default two decimals as well.
std::string Number(std::int64_t value, std::string_view format) {
    if (format.empty()) return fmt::format_int(value).str();
    const Decimal d = DecimalOf(value);
    if (const auto standard = ParseStandard(format)) {
        switch (standard->kind) {
            case 'N': return FixedText(d, standard->precision < 0 ? 2 : standard->precision, true);
            case 'F': return FixedText(d, standard->precision < 0 ? 2 : standard->precision, false);
            case 'G': return fmt::format_int(value).str();
            // The precision is a minimum digit count that leaves out the sign: -42 under "D5"
            // gives "-00042". Without one, -1 never pads.
            case 'D': {
                std::string digits = d.digits.empty() ? "0" : d.digits;
                if (static_cast<int>(digits.size()) < standard->precision)
                    digits.insert(0, static_cast<std::size_t>(standard->precision) - digits.size(), '0');
                return (d.negative ? "-" : "") + digits;
            }
            default:
                engine::Log::Error(fmt::format("Text format: \"{}\" is not a number format", format));
                return fmt::format_int(value).str();
        }
    }
    return PatternText(d, format);
}

std::string Number(double value, std::string_view format) { return FloatNumber(value, format); }
std::string Number(float value, std::string_view format) { return FloatNumber(value, format); }

std::string Default(float value) { return DefaultText(fmt::format("{}", value)); }
std::string Default(double value) { return DefaultText(fmt::format("{}", value)); }

// A text argument is returned as it is and its item's format is ignored; numbers pick the Number
// overload of their stored type.
std::string Arg::Text(std::string_view numericFormat) const {
    return std::visit(
        [&](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>)
                return v;
            else
                return Number(v, numericFormat);
        },
        m_value);
}

namespace {

// A positive width pads on the left, a negative one on the right, and 0 not at all. The format is
// a view into the template, so the template must outlive the item.
struct Item {
    std::size_t index = 0;
    int width = 0;
    std::string_view format;
};

// "0", "0:n0", "1,-8", "2,5:#,##0"; false when the item is not of that form.
bool ParseItem(std::string_view body, Item& item) {
    std::size_t i = 0;
    // The index is required and must come first, so "{}" and "{ 0}" are rejected.
    if (i >= body.size() || body[i] < '0' || body[i] > '9') return false;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
        item.index = item.index * 10 + static_cast<std::size_t>(body[i++] - '0');
        // Checked after each digit, which stops a long run of digits before it can overflow; the
        // width below is capped for the same reason.
        if (item.index > 1000000) return false;
    }
    if (i < body.size() && body[i] == ',') {
        ++i;
        const bool negative = i < body.size() && body[i] == '-';
        if (negative) ++i;
        if (i >= body.size() || body[i] < '0' || body[i] > '9') return false;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') {
            item.width = item.width * 10 + (body[i++] - '0');
            if (item.width > 10000) return false;
        }
        if (negative) item.width = -item.width;
    }
    if (i < body.size() && body[i] == ':') {
        // Everything after the first colon belongs to the format, including further commas and
        // colons.
        item.format = body.substr(i + 1);
        return true;
    }
    return i == body.size();
}

}  // namespace

std::optional<std::int64_t> ParseInt64(std::string_view t) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    std::int64_t parsed = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
    // The whole text has to be consumed and fit the type: "12a" and 9223372036854775808 both give
    // no value.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return parsed;
}

// One pass from left to right; argument text is appended and not scanned again, so braces inside
// an argument are harmless to the parse.
std::string Composite(std::string_view format, std::initializer_list<Arg> args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces come first, so "{{0}}" prints "{0}" and is not taken for an item.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == '}') {
            engine::Log::Error(fmt::format("Text format \"{}\": a '}}' without its '{{'", format));
            out.push_back(c);
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        // The item ends at the first closing brace, so a format cannot contain one.
        const std::size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            engine::Log::Error(fmt::format("Text format \"{}\": a '{{' without its '}}'", format));
            // Nothing after this brace can be an item, so the rest is copied unchanged and the
            // scan ends.
            out.append(format.substr(i));
            break;
        }
        const std::string_view whole = format.substr(i, close - i + 1);
        Item item;
        if (!ParseItem(format.substr(i + 1, close - i - 1), item)) {
            engine::Log::Error(fmt::format("Text format \"{}\": \"{}\" is not a format item", format, whole));
            out.append(whole);
        } else if (item.index >= args.size()) {
            engine::Log::Error(fmt::format("Text format \"{}\": no argument for \"{}\"", format, whole));
            out.append(whole);
        } else {
            std::string text = args.begin()[item.index].Text(item.format);
            // With 42, "{0,5}" gives three spaces and then the number; "{0,-5}" puts the spaces
            // after it. Text longer than the width is not cut.
            const std::size_t width = static_cast<std::size_t>(item.width < 0 ? -item.width : item.width);
            if (text.size() < width) {
                if (item.width > 0)
                    text.insert(0, width - text.size(), ' ');
                else
                    text.append(width - text.size(), ' ');
            }
            out += text;
        }
        // Moves to the closing brace; the loop's own step then passes it.
        i = close;
    }
    return out;
}

}  // namespace OVCore::TextFormat
