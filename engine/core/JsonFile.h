#pragma once
// JSON the game did not write (levels, configs, animations, scene lists) comes through here:
//
// - Parsed strictly (RFC 8259: no leading zeros, no "1." or ".5", no raw control characters in
//   strings, UTF-8 only) and at most MAX_JSON_DEPTH lists or objects deep. Code further on copies
//   and compares documents recursively, so a file nested 100,000 deep is refused here, in one line,
//   before it can exhaust the stack.
// - Read value by value through ReadField: one check of type and range per value. A value that is
//   absent keeps its default silently; one of the wrong type, out of range or not finite (a number
//   too large for a float reads as infinity) keeps its default too, with one error line naming the
//   file, the key and what is allowed. Whether a bad value refuses the whole file is the caller's
//   call (a level refuses a bad shape, never a bad value).
//
// The save store's own text is read by OVCore's JsonSerializer, not here.
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace engine {

// The shipped files nest at most 10 deep.
inline constexpr int MAX_JSON_DEPTH = 64;

// The document, or nullopt with `error` set to one line (where and why; the caller adds the path).
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

// Allowed numbers, both ends included. Integral: the value must also be a whole number.
struct NumberRange {
    double min;
    double max;
    bool integral = false;
};

// The check every number goes through: `v` as a double when it is a finite number within `range`.
std::optional<double> NumberIn(const nlohmann::json& v, NumberRange range);

// Reads `object[key]` into `out` (see the header comment). True when the value was absent or
// taken, false when it was refused (and logged). `object` that is not a JSON object reads as empty.
bool ReadField(const nlohmann::json& object, std::string_view key, float& out, NumberRange range,
               std::string_view source);
bool ReadField(const nlohmann::json& object, std::string_view key, int& out, NumberRange range,
               std::string_view source);
// Each of the three components within `range`.
bool ReadField(const nlohmann::json& object, std::string_view key, glm::vec3& out, NumberRange range,
               std::string_view source);
bool ReadField(const nlohmann::json& object, std::string_view key, bool& out, std::string_view source);
bool ReadField(const nlohmann::json& object, std::string_view key, std::string& out, std::string_view source);

// The one line ReadField logs, for callers that check a value of their own shape (a curve, a list).
void LogBadField(std::string_view source, std::string_view key, std::string_view allowed, std::string_view kept);

// "a number from 0.1 to 100" and the like.
std::string DescribeRange(NumberRange range);

}  // namespace engine
