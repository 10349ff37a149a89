#pragma once
// Text formatting for labels: composite texts ("Level {0}", "${0}") and numeric formats ("#,##0", "n0",
// "00"). Invariant culture only: ',' groups thousands, '.' is the decimal point. Formats are authored
// data, so a malformed one is an ordinary problem: it is logged and left in the text as written.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace OVCore::TextFormat {

// One argument of a composite text. Floats keep their own type: the shortest text that reads back as
// the same float is shorter than the double's (0.1f is "0.1", not "0.10000000149011612").
class Arg {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Arg(T value) : m_value(static_cast<std::int64_t>(value)) {
        static_assert(sizeof(T) < sizeof(std::int64_t) || std::is_signed_v<T>,
                      "unsigned 64-bit values do not fit the formatter's signed integers");
    }
    Arg(float value) : m_value(value) {}
    Arg(double value) : m_value(value) {}
    Arg(std::string_view text) : m_value(std::string(text)) {}
    Arg(const char* text) : m_value(std::string(text)) {}
    Arg(const std::string& text) : m_value(text) {}
    Arg(bool) = delete;
    Arg(char) = delete;

    // The argument with a numeric format applied; text arguments ignore the format.
    std::string Text(std::string_view numericFormat) const;

private:
    std::variant<std::int64_t, float, double, std::string> m_value;
};

// Numeric formats:
//   ""                 plain decimal (integers) or the default text (floats)
//   "N"/"n" + digits   thousands separators, that many decimals (2 when none are given): n0 → 1,234
//   "F"/"f" + digits   fixed decimals without separators (2 when none are given)
//   "D"/"d" + digits   integers only: at least that many digits
//   "G"/"g"            the same as ""
//   anything else      a pattern: '0' a digit that is always shown, '#' a digit shown when significant,
//                      ',' between digit places groups thousands, the first '.' is the decimal point,
//                      '\x' or text in quotes is literal, every other character is literal ("#,##0",
//                      "00", "$0.00").
// Rounding to fewer decimals rounds half away from zero on the decimal digits of the value.
std::string Number(std::int64_t value, std::string_view numericFormat = {});
std::string Number(double value, std::string_view numericFormat);
std::string Number(float value, std::string_view numericFormat);

template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, std::int64_t>)
std::string Number(T value, std::string_view numericFormat = {}) {
    static_assert(sizeof(T) < sizeof(std::int64_t) || std::is_signed_v<T>,
                  "unsigned 64-bit values do not fit the formatter's signed integers");
    return Number(static_cast<std::int64_t>(value), numericFormat);
}

// Default text of a float: the shortest decimal that reads back as the same float, exponent form
// ("1E+16") from 1e16 up and below 1e-4, "NaN", "Infinity", "-Infinity".
std::string Default(float value);
std::string Default(double value);

// Composite text: "{index}", "{index:format}" or "{index,width[:format]}" (a negative width pads on the
// right) replaced by the argument's text; "{{" and "}}" are literal braces. A malformed item or an
// index without an argument is logged and copied to the result as written.
std::string Composite(std::string_view format, std::initializer_list<Arg> args);

// The reverse of Number(value): decimal digits with an optional sign, white space around allowed
// ("  -42 ", "+7"). None for anything else, including numbers outside the 64-bit range.
std::optional<std::int64_t> ParseInt64(std::string_view text);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    return Composite(format, {Arg(args)...});
}

}  // namespace OVCore::TextFormat
