#pragma once
// 64-bit arithmetic that stops at the limits instead of wrapping: amounts of money and resources
// must never turn from very rich into very poor (or back) through an overflow.
#include <cmath>
#include <cstdint>
#include <limits>

namespace OVCore::Math {

inline constexpr std::int64_t INT64_MAX_VALUE = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t INT64_MIN_VALUE = std::numeric_limits<std::int64_t>::min();

// `held`, when given, says whether the sum was stopped at a limit.
inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b, bool* held = nullptr) {
    std::int64_t sum;
    const bool overflow = __builtin_add_overflow(a, b, &sum);
    if (held) *held = overflow;
    if (!overflow) return sum;
    return b > 0 ? INT64_MAX_VALUE : INT64_MIN_VALUE;
}

inline std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? INT64_MAX_VALUE : INT64_MIN_VALUE;
}

inline std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t product;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? INT64_MAX_VALUE : INT64_MIN_VALUE;
}

// Truncation toward zero, held at the limits; NaN gives `nanValue`.
inline std::int64_t SaturatingTruncate(double value, std::int64_t nanValue = 0) {
    if (std::isnan(value)) return nanValue;
    // 2^63 is exactly representable; every double below it truncates into range.
    if (value >= 9223372036854775808.0) return INT64_MAX_VALUE;
    if (value <= -9223372036854775808.0) return INT64_MIN_VALUE;
    return static_cast<std::int64_t>(value);
}

}  // namespace OVCore::Math
