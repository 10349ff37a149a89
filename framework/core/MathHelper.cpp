/*
 * Computes angles, rotations, range mappings, points on circles, nearest objects and colour
 * conversions, keeping no state between calls. MoveInCircle reads the frame's delta time and
 * MakeRandomColour draws random numbers; the rest depend on what they are passed. Units differ by
 * group: helpers built on AboutZ or UnsignedAngle use degrees, while the circle helpers use
 * radians. Circle helpers with 3D in their name work in the XZ plane, the others in XY.
 */
#include "framework/core/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace OVCore {
namespace {

constexpr float RAD_TO_DEG = 57.29578f;
constexpr float DEG_TO_RAD = 0.017453292f;

// Positive angles turn +x towards +y: 90 takes (1, 0, 0) to (0, 1, 0).
glm::quat AboutZ(float degrees) { return glm::angleAxis(degrees * DEG_TO_RAD, glm::vec3(0.f, 0.f, 1.f)); }

// Unsigned angle between two 2-D vectors in degrees; 0 when either is zero.
float UnsignedAngle(glm::vec2 a, glm::vec2 b) {
    const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f) return 0.f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    return std::acos(std::clamp(glm::dot(a, b) / denominator, -1.f, 1.f)) * RAD_TO_DEG;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hue is counted in turns, not degrees, and must not be negative because fmod keeps the sign. For
// h = 0.5, s = v = 1: hh is 3, f is 0, and sector 3 gives (0, 1, 1), cyan.
glm::vec3 HsvToRgb(float h, float s, float v) {
    const float hh = std::fmod(h, 1.f) * 6.f;
    const int sector = static_cast<int>(hh);
    const float f = hh - static_cast<float>(sector);
    const float p = v * (1.f - s), q = v * (1.f - s * f), t = v * (1.f - s * (1.f - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

}  // namespace

// The tolerance grows with the larger operand, about 0.001 at 1000, and has a floor near 9.5e-7 so
// values around zero can still match. NaN equals nothing.
bool MathHelper::Approximately(float a, float b) {
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.f);
}

glm::vec3 MathHelper::LimitMagnitude(const glm::vec3& v, float maxMagnitude) {
    // Comparing squares saves a root, and a zero vector never gets here, so normalize has a length
    // to divide by.
    if (glm::dot(v, v) > maxMagnitude * maxMagnitude) return glm::normalize(v) * maxMagnitude;
    return v;
}

// A descending key range works too: key 7.5 from 10 to 0 gives t = -2.5 / -10 = 0.25.
float MathHelper::KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue) {
    float t;
    if (maxKey == minKey) t = key < minKey ? 0.f : 1.f;  // no range to divide by: a step
    else t = std::clamp((key - minKey) / (maxKey - minKey), 0.f, 1.f);
    return minValue + (maxValue - minValue) * t;
}

// Extrapolates outside the input range: 15 mapped from 0..10 to 0..100 gives 150. inMin and inMax
// must differ.
float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax) {
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax) {
    // The output range may run downwards, but std::clamp requires its lower bound first, hence the
    // min and max.
    return std::clamp(MapFloatUnclamped(value, inMin, inMax, outMin, outMax), std::min(outMin, outMax), std::max(outMin, outMax));
}

float MathHelper::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

// Zero or negative n gives 1. Negative bases survive the unsigned arithmetic: -2 to the 3rd casts
// back to -8.
int64_t MathHelper::LongPower(int64_t a, int n) {
    uint64_t result = 1;  // unsigned, so an overflow wraps instead of being undefined
    for (int i = 0; i < n; ++i) result *= static_cast<uint64_t>(a);
    return static_cast<int64_t>(result);
}

// Signed angle from +x to the line from vec1 to vec2, in degrees from -180 to 180. UnsignedAngle
// cannot tell up from down, so the y comparison adds the sign: (0, 0) to (0, -1) gives -90.
float MathHelper::AngleBetween(const glm::vec2& vec1, const glm::vec2& vec2) {
    const float angle = UnsignedAngle({1.f, 0.f}, vec2 - vec1);
    return vec2.y < vec1.y ? -angle : angle;
}

float MathHelper::AngleBetween3D(const glm::vec3& vec1, const glm::vec3& vec2) {
    const glm::vec3 d = vec2 - vec1;
    const float angle = UnsignedAngle({1.f, 0.f}, {d.x, d.y});
    return vec2.z < vec1.z ? -angle : angle;
}

glm::vec3 MathHelper::DirectionTo(const glm::vec3& from, const glm::vec3& target) {
    const glm::vec3 d = target - from;
    const float length = glm::length(d);
    return length > 0.f ? d / length : glm::vec3(0.f);
}

glm::vec3 MathHelper::PerpendicularVector2D(const glm::vec3& vector, bool left) {
    return left ? glm::vec3(vector.y, -vector.x, 0.f) : glm::vec3(-vector.y, vector.x, 0.f);
}

glm::vec3 MathHelper::RotateDirectionByAngle(const glm::vec3& direction, float angle) { return AboutZ(angle) * direction; }

// Turns local +y along from - target, so local -y faces the target. With the target straight
// below, atan2 gives 90 and the result is no rotation.
glm::quat MathHelper::LookAt2D(const glm::vec2& from, const glm::vec2& target) {
    const glm::vec2 d = from - target;
    return AboutZ(std::atan2(d.y, d.x) * RAD_TO_DEG - 90.f);
}

float MathHelper::AngleOnCircle(const glm::vec2& circleCenter, const glm::vec2& pointOnCircle) {
    return std::atan2(pointOnCircle.y - circleCenter.y, pointOnCircle.x - circleCenter.x);
}

float MathHelper::AngleOnCircle3D(const glm::vec3& circleCenter, const glm::vec3& point) {
    return AngleOnCircle({circleCenter.x, circleCenter.z}, {point.x, point.z});
}

// The advanced angle is not returned or stored; the caller has to step angleOnCircle itself for
// the motion to continue.
glm::vec3 MathHelper::MoveInCircle(const glm::vec3& circleCenter, float radius, float angleOnCircle, float angularVelocity,
                                   bool clockWise) {
    const float theta = angleOnCircle + (clockWise ? -1.f : 1.f) * angularVelocity * engine::Time::DeltaTime();
    return {circleCenter.x + std::cos(theta) * radius, circleCenter.y + std::sin(theta) * radius, 0.f};
}

// The circle has radius 1 and lies at y = 0, whatever the centre's height.
glm::vec3 MathHelper::MoveInCircleByAngle3D(const glm::vec3& circleCenter, float startAngle, float angle) {
    return {circleCenter.x + std::cos(startAngle + angle), 0.f, circleCenter.z + std::sin(startAngle + angle)};
}

glm::vec3 MathHelper::PointOnCircle(const glm::vec3& circleCenter, float angle) {
    return {circleCenter.x + std::cos(angle), circleCenter.y + std::sin(angle), 0.f};
}

glm::vec3 MathHelper::PointOnCircle3D(const glm::vec3& circleCenter, float angle) {
    return {circleCenter.x + std::cos(angle), 0.f, circleCenter.z + std::sin(angle)};
}

// Only the heading in the XZ plane is kept: the result has length 1 and y = 0. (3, 5, 0) turned by
// a quarter circle becomes (0, 0, 1), up to rounding.
glm::vec3 MathHelper::RotateByAngle(const glm::vec3& vector, float angle) {
    return MoveInCircleByAngle3D(glm::vec3(0.f), AngleOnCircle3D(glm::vec3(0.f), vector), angle);
}

engine::Transform* MathHelper::GetClosest(const glm::vec3& referencePoint, const std::vector<engine::Transform*>& objects,
                                          float maxDistance) {
    engine::Transform* best = nullptr;
    float bestDistance = maxDistance;
    for (engine::Transform* t : objects) {
        if (!t) continue;
        const float d = glm::distance(t->Position(), referencePoint);
        // Strict, so an object exactly at maxDistance is not taken and the earlier of two equally
        // near ones wins. With none in reach the result is null.
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best;
}

glm::vec3 MathHelper::GetClosest(const glm::vec3& referencePoint, const std::vector<glm::vec3>& points) {
    const float inf = std::numeric_limits<float>::infinity();
    // Returned unchanged for an empty list, so callers can recognise "no point" by its infinite
    // components.
    glm::vec3 best(-inf);
    float bestDistance = inf;
    for (const glm::vec3& p : points) {
        const float d = glm::distance(p, referencePoint);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

float MathHelper::NormalizeAngle(float eulerAngle) {
    float a = std::fmod(eulerAngle, 360.f);
    if (a < 0.f) a += 360.f;
    return a >= 360.f ? 0.f : a;  // −1e-6 + 360 rounds to 360 in float
}

float MathHelper::ClampAngle(float angle, float min, float max) {
    // Shifts the allowed range by whole turns until its middle is within half a turn of angle. For
    // 350 in -30..30, floor(530 / 360) is 1, so the range becomes 330..390 and 350 stays. min must
    // not exceed max.
    const float offset = std::floor((angle - ((min + max) / 2.f - 180.f)) / 360.f) * 360.f;
    return std::clamp(angle, offset + min, offset + max);
}

glm::quat MathHelper::RoundRotation2D(const glm::quat& rotation, float anglePrecision) {
    const float z = engine::QuatToEuler(rotation).z;
    // Written as a negation so a NaN precision also skips the division.
    if (!(anglePrecision > 0.f)) return AboutZ(z);
    // A hair of slack so 45° read back as 44.99999 still rounds up on the tie.
    return AboutZ(std::floor(z / anglePrecision + 0.5f + 1e-5f) * anglePrecision);
}

glm::vec4 MathHelper::MakeRandomColour() {
    // Hue stops short of the last fifth of the circle; the saturation and value ranges keep the
    // colour from being grey or dark.
    const float h = engine::Random::Range(0.f, 0.8f);
    const float s = engine::Random::Range(0.5f, 0.8f);
    const float v = engine::Random::Range(0.8f, 1.f);
    return glm::vec4(HsvToRgb(h, s, v), 1.f);
}

// Takes 3, 4, 6 or 8 hex digits without a leading "#"; anything else logs a warning and yields
// transparent black.
glm::vec4 MathHelper::HexToColor(const std::string& hexCode) {
    const size_t n = hexCode.size();
    bool ok = n == 3 || n == 4 || n == 6 || n == 8;
    for (char c : hexCode) ok = ok && HexDigit(c) >= 0;
    if (!ok) {
        engine::Log::Warning("HexToColor: '#" + hexCode + "' is not an HTML colour");
        return glm::vec4(0.f);
    }
    // Starting from ones leaves alpha opaque when the text has no alpha digits.
    glm::vec4 colour(1.f);
    const bool shortForm = n <= 4;
    for (size_t i = 0; i < (shortForm ? n : n / 2); ++i) {
        // Times 17 doubles a short digit, as 8 * 17 = 136 = 0x88, so "F80" equals "FF8800".
        const int value = shortForm ? HexDigit(hexCode[i]) * 17 : HexDigit(hexCode[2 * i]) * 16 + HexDigit(hexCode[2 * i + 1]);
        colour[static_cast<glm::length_t>(i)] = static_cast<float>(value) / 255.f;
    }
    return colour;
}

std::string MathHelper::ColorToHex(const glm::vec4& colour) {
    static const char* DIGITS = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < 4; ++i) {
        // Clamping keeps the byte within the two digits written, and rounding makes 0.5 (127.5)
        // come out as 128, "80".
        const int byte = static_cast<int>(std::lround(std::clamp(colour[i], 0.f, 1.f) * 255.f));
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 15];
    }
    return hex;
}

// Alpha counts as well. The comparison is strict, so a tolerance of 0 rejects even identical
// colours, and the negated form makes NaN unequal.
bool MathHelper::AreColoursEqual(const glm::vec4& colour1, const glm::vec4& colour2, float tolerance) {
    for (int i = 0; i < 4; ++i)
        if (!(std::abs(colour1[i] - colour2[i]) < tolerance)) return false;
    return true;
}

}  // namespace OVCore
