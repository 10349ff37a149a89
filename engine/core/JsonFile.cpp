/*
 * Turns text into a JSON document and copies single values out of it into typed variables.
 * ParseJsonText scans the nesting depth before the recursive-structure work of parsing begins. The
 * ReadField overloads share one path: Member finds the value, a type or range check judges it, and
 * Refuse logs it and returns false. The output is assigned only after the checks pass, so the
 * caller must put the default in it first; the log line quotes that default as the value in use.
 */
#include "engine/core/JsonFile.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Nesting depth without parsing: lists and objects opened outside strings. Linear, no recursion.
bool WithinDepth(std::string_view text, int maxDepth, std::size_t& at) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped byte, so the quote in \" does not end the string and brackets
            // after it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 65th list or object open at once fails, and at holds the
            // offset of its bracket, counted from 0.
            if (++depth > maxDepth) {
                at = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Kinds are not matched here: a ] lowers the depth even after a {. The parser that
            // runs next refuses such text.
            --depth;
        }
    }
    return true;
}

// Six significant digits without trailing zeros: 0.1 prints as "0.1", where std::to_string would
// give "0.100000". 1000000 prints as "1e+06".
std::string Number(double v) {
    std::ostringstream s;
    s.precision(6);
    s << v;
    return s.str();
}

// The value as the line shows it: short, and never the whole of a large document.
std::string Shown(const nlohmann::json& v) {
    if (v.is_object()) return "an object";
    if (v.is_array()) return "a list";
    // The replace handler swaps invalid UTF-8 for a replacement character; the default handler
    // would throw while an error is being reported.
    std::string text = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // 37 bytes plus the three dots make 40, the longest text shown.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string Bounds(NumberRange range) { return " from " + Number(range.min) + " to " + Number(range.max); }

// Leaves out untouched when the value is refused.
bool InRange(const nlohmann::json& v, NumberRange range, double& out) {
    const std::optional<double> d = NumberIn(v, range);
    if (d) out = *d;
    return d.has_value();
}

// Gives null both for a missing key and for something that is not an object, so callers treat the
// two alike. A key holding JSON null is present, and the type checks then refuse it. The pointer
// refers into object, which must outlive its use.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Returns false in every case so that a reader can log and return in one statement. A refused
// value reads like: level.json: "speed" must be a number from 0.1 to 100, not 500; using 1.
bool Refuse(std::string_view source, std::string_view key, const std::string& allowed, const nlohmann::json& got,
            const std::string& kept) {
    LogBadField(source, key, allowed + ", not " + Shown(got), kept);
    return false;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error) {
    std::size_t at = 0;
    if (!WithinDepth(text, MAX_JSON_DEPTH, at)) {
        error = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels (at byte " + std::to_string(at) + ")";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
        std::string what = e.what();
        if (const auto tag = what.find("] "); what.rfind("[json.", 0) == 0 && tag != std::string::npos)
            what.erase(0, tag + 2);
        error = what;
        return std::nullopt;
    }
}

std::optional<double> NumberIn(const nlohmann::json& v, NumberRange range) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // The finite check is needed for NaN, which compares false with both bounds and would
    // otherwise pass.
    if (!std::isfinite(d) || d < range.min || d > range.max) return std::nullopt;
    // Tests the value, not how it was written: 3.0 counts as whole, 2.5 does not.
    if (range.integral && d != std::floor(d)) return std::nullopt;
    return d;
}

std::string DescribeRange(NumberRange range) {
    return std::string(range.integral ? "a whole number" : "a number") + Bounds(range);
}

void LogBadField(std::string_view source, std::string_view key, std::string_view allowed, std::string_view kept) {
    Log::Error(std::string(source) + ": \"" + std::string(key) + "\" must be " + std::string(allowed) + "; " +
               std::string(kept));
}

bool ReadField(const nlohmann::json& object, std::string_view key, float& out, NumberRange range,
               std::string_view source) {
    const nlohmann::json* v = Member(object, key);
    if (!v) return true;
    double d = 0;
    if (!InRange(*v, range, d)) return Refuse(source, key, DescribeRange(range), *v, "using " + Number(out));
    out = static_cast<float>(d);
    return true;
}

bool ReadField(const nlohmann::json& object, std::string_view key, int& out, NumberRange range,
               std::string_view source) {
    // Changes only this call's copy of the range. It makes the check refuse fractions, which the
    // cast below would cut off, and makes the message say "a whole number". The range must itself
    // fit in an int for that cast to hold.
    range.integral = true;
    const nlohmann::json* v = Member(object, key);
    if (!v) return true;
    double d = 0;
    if (!InRange(*v, range, d)) return Refuse(source, key, DescribeRange(range), *v, "using " + std::to_string(out));
    out = static_cast<int>(d);
    return true;
}

bool ReadField(const nlohmann::json& object, std::string_view key, glm::vec3& out, NumberRange range,
               std::string_view source) {
    const nlohmann::json* v = Member(object, key);
    if (!v) return true;
    glm::vec3 read{};
    // A list of any other length is refused, as the loop below reads exactly three elements.
    bool ok = v->is_array() && v->size() == 3;
    for (int i = 0; ok && i < 3; ++i) {
        double d = 0;
        ok = InRange((*v)[static_cast<std::size_t>(i)], range, d);
        read[i] = static_cast<float>(d);
    }
    if (!ok)
        return Refuse(source, key, "a list of three numbers" + Bounds(range), *v,
                      "using [" + Number(out.x) + ", " + Number(out.y) + ", " + Number(out.z) + "]");
    // Assigned only once all three components passed, so a bad third number never leaves out half
    // changed.
    out = read;
    return true;
}

bool ReadField(const nlohmann::json& object, std::string_view key, bool& out, std::string_view source) {
    const nlohmann::json* v = Member(object, key);
    if (!v) return true;
    if (!v->is_boolean()) return Refuse(source, key, "true or false", *v, std::string("using ") + (out ? "true" : "false"));
    out = v->get<bool>();
    return true;
}

bool ReadField(const nlohmann::json& object, std::string_view key, std::string& out, std::string_view source) {
    const nlohmann::json* v = Member(object, key);
    if (!v) return true;
    if (!v->is_string()) return Refuse(source, key, "a string", *v, "using \"" + out + "\"");
    out = v->get<std::string>();
    return true;
}

}  // namespace engine
