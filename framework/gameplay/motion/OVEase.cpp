/*
 * Computes the easing curves and hands them out as callables, chosen by enum value or wrapped
 * around an authored animation curve. The integer value of a Type is the index into two parallel
 * tables, one of functions and one of names, and both lookups share one range check before they
 * index. The formulas keep no state and depend on x alone; the in and in-out bounce curves are
 * built from EaseOutBounce.
 */
#include "framework/gameplay/motion/OVEase.h"

#include <cmath>

namespace OVGameplay {
namespace {

constexpr float PI = 3.1415927f;
// C3 is C1 + 1, which makes the back curves end on 1: at x = 1, EaseInBack gives 2.70158 -
// 1.70158. Changing one without the other moves the end point.
constexpr float C1 = OVEase::IN_BACK_C1, C2 = OVEase::IN_OUT_BACK_C2, C3 = OVEase::IN_BACK_C3;
// Angular factors of the elastic sines. With 10x, C4 gives a full swing every 0.3 of x; with 20x,
// C5 gives one every 0.225.
constexpr float C4 = 2.0943952f, C5 = 1.3962634f;
constexpr float N1 = OVEase::OUT_BOUNCE_N1, D1 = OVEase::OUT_BOUNCE_D1;

float Pow(float x, float y) { return std::pow(x, y); }

using Fn = float (*)(float);
// Entries must stand in the order of the enum values, so OUT_BACK = 5 finds the sixth one. A
// missing entry would still compile and leave a null pointer at the end.
constexpr Fn FUNCTIONS[OVEase::TYPE_COUNT] = {
    OVEase::Linear,
    OVEase::EaseInSine, OVEase::EaseOutSine, OVEase::EaseInOutSine,
    OVEase::EaseInBack, OVEase::EaseOutBack, OVEase::EaseInOutBack,
    OVEase::EaseInQuad, OVEase::EaseOutQuad, OVEase::EaseInOutQuad,
    OVEase::EaseInCubic, OVEase::EaseOutCubic, OVEase::EaseInOutCubic,
    OVEase::EaseInQuart, OVEase::EaseOutQuart, OVEase::EaseInOutQuart,
    OVEase::EaseInQuint, OVEase::EaseOutQuint, OVEase::EaseInOutQuint,
    OVEase::EaseInExpo, OVEase::EaseOutExpo, OVEase::EaseInOutExpo,
    OVEase::EaseInCirc, OVEase::EaseOutCirc, OVEase::EaseInOutCirc,
    OVEase::EaseInElastic, OVEase::EaseOutElastic, OVEase::EaseInOutElastic,
    OVEase::EaseInBounce, OVEase::EaseOutBounce, OVEase::EaseInOutBounce,
};

constexpr const char* NAMES[OVEase::TYPE_COUNT] = {
    "LINEAR",    "IN_SINE",      "OUT_SINE",     "IN_OUT_SINE",  "IN_BACK",       "OUT_BACK",
    "IN_OUT_BACK", "IN_QUAD",    "OUT_QUAD",     "IN_OUT_QUAD",  "IN_CUBIC",      "OUT_CUBIC",
    "IN_OUT_CUBIC", "IN_QUART",  "OUT_QUART",    "IN_OUT_QUART", "IN_QUINT",      "OUT_QUINT",
    "IN_OUT_QUINT", "IN_EXPO",   "OUT_EXPO",     "IN_OUT_EXPO",  "IN_CIRC",       "OUT_CIRC",
    "IN_OUT_CIRC", "IN_ELASTIC", "OUT_ELASTIC",  "IN_OUT_ELASTIC", "IN_BOUNCE",   "OUT_BOUNCE",
    "IN_OUT_BOUNCE",
};

// The enum has a fixed int32_t base, so a cast can put any integer in it, negative ones included;
// both bounds are needed before indexing.
bool InRange(OVEase::Type type) {
    const auto i = static_cast<int32_t>(type);
    return i >= 0 && i < OVEase::TYPE_COUNT;
}

}  // namespace

OVEase::EaseFunction OVEase::GetEase(Type type) {
    return InRange(type) ? FUNCTIONS[static_cast<int32_t>(type)] : Linear;
}

OVEase::EaseFunction OVEase::GetEase(std::shared_ptr<const engine::AnimationCurve> curve) {
    if (!curve) return Linear;
    // std::function needs a copyable target; copies of it share the one curve through the captured
    // pointer.
    return [curve = std::move(curve)](float x) { return curve->Evaluate(x); };
}

const char* OVEase::Name(Type type) { return InRange(type) ? NAMES[static_cast<int32_t>(type)] : ""; }

float OVEase::Linear(float x) { return x; }
float OVEase::EaseInSine(float x) { return 1.f - std::cos(x * PI / 2.f); }
float OVEase::EaseOutSine(float x) { return std::sin(x * PI / 2.f); }
float OVEase::EaseInOutSine(float x) { return -(std::cos(PI * x) - 1.f) / 2.f; }

// Negative until x reaches C1 / C3, about 0.63: at 0.5 it gives about -0.088.
float OVEase::EaseInBack(float x) { return C3 * x * x * x - C1 * x * x; }
// EaseInBack mirrored, 1 - EaseInBack(1 - x). The base x - 1 is negative here, which std::pow
// accepts only because the exponents are whole numbers.
float OVEase::EaseOutBack(float x) { return 1.f + C3 * Pow(x - 1.f, 3.f) + C1 * Pow(x - 1.f, 2.f); }
float OVEase::EaseInOutBack(float x) {
    // Both halves give 0.5 at x = 0.5, so the switch leaves no jump.
    return x < 0.5f ? (Pow(2.f * x, 2.f) * ((C2 + 1.f) * 2.f * x - C2)) / 2.f
                    : (Pow(2.f * x - 2.f, 2.f) * ((C2 + 1.f) * (x * 2.f - 2.f) + C2) + 2.f) / 2.f;
}

float OVEase::EaseInQuad(float x) { return x * x; }
float OVEase::EaseOutQuad(float x) { return 1.f - (1.f - x) * (1.f - x); }
float OVEase::EaseInOutQuad(float x) { return x < 0.5f ? 2.f * x * x : 1.f - Pow(-2.f * x + 2.f, 2.f) / 2.f; }

float OVEase::EaseInCubic(float x) { return x * x * x; }
float OVEase::EaseOutCubic(float x) { return 1.f - Pow(1.f - x, 3.f); }
float OVEase::EaseInOutCubic(float x) { return x < 0.5f ? 4.f * x * x * x : 1.f - Pow(-2.f * x + 2.f, 3.f) / 2.f; }

float OVEase::EaseInQuart(float x) { return x * x * x * x; }
float OVEase::EaseOutQuart(float x) { return 1.f - Pow(1.f - x, 4.f); }
float OVEase::EaseInOutQuart(float x) { return x < 0.5f ? 8.f * x * x * x * x : 1.f - Pow(-2.f * x + 2.f, 4.f) / 2.f; }

float OVEase::EaseInQuint(float x) { return x * x * x * x * x; }
float OVEase::EaseOutQuint(float x) { return 1.f - Pow(1.f - x, 5.f); }
float OVEase::EaseInOutQuint(float x) { return x < 0.5f ? 16.f * x * x * x * x * x : 1.f - Pow(-2.f * x + 2.f, 5.f) / 2.f; }

// Without the test the curve would start at 2^-10, about 0.001, and not at 0.
float OVEase::EaseInExpo(float x) { return x == 0.f ? 0.f : std::exp2(10.f * x - 10.f); }
float OVEase::EaseOutExpo(float x) { return x == 1.f ? 1.f : 1.f - std::exp2(-10.f * x); }
float OVEase::EaseInOutExpo(float x) {
    if (x == 0.f) return 0.f;
    if (x == 1.f) return 1.f;
    return x < 0.5f ? std::exp2(20.f * x - 10.f) / 2.f : (2.f - std::exp2(-20.f * x + 10.f)) / 2.f;
}

float OVEase::EaseInCirc(float x) { return 1.f - std::sqrt(1.f - Pow(x, 2.f)); }
float OVEase::EaseOutCirc(float x) { return std::sqrt(1.f - Pow(x - 1.f, 2.f)); }
float OVEase::EaseInOutCirc(float x) {
    // Each root has its own domain, so the result is not a number below -0.5 or above 1.5.
    return x < 0.5f ? (1.f - std::sqrt(1.f - Pow(2.f * x, 2.f))) / 2.f : (std::sqrt(1.f - Pow(-2.f * x + 2.f, 2.f)) + 1.f) / 2.f;
}

float OVEase::EaseInElastic(float x) {
    if (x == 0.f) return 0.f;
    if (x == 1.f) return 1.f;
    // The 10.75 sets the phase so that the sine is -1 at x = 1, where the formula itself reaches 1
    // and meets the exact end value above.
    return -std::exp2(10.f * x - 10.f) * std::sin((x * 10.f - 10.75f) * C4);
}
float OVEase::EaseOutElastic(float x) {
    if (x == 0.f) return 0.f;
    if (x == 1.f) return 1.f;
    return std::exp2(-10.f * x) * std::sin((x * 10.f - 0.75f) * C4) + 1.f;
}
float OVEase::EaseInOutElastic(float x) {
    if (x == 0.f) return 0.f;
    if (x == 1.f) return 1.f;
    // At x = 0.5 the sine is -1 and the power is 1, so both branches give 0.5.
    return x < 0.5f ? -(std::exp2(20.f * x - 10.f) * std::sin((20.f * x - 11.125f) * C5)) / 2.f
                    : (std::exp2(-20.f * x + 10.f) * std::sin((20.f * x - 11.125f) * C5)) / 2.f + 1.f;
}

float OVEase::EaseInBounce(float x) { return 1.f - EaseOutBounce(1.f - x); }
float OVEase::EaseOutBounce(float x) {
    // Four parabolas that meet at the value 1. This one climbs from 0 to 1 at x = 1 / 2.75; each
    // later one is shifted to its own lowest point, with floors of 0.75, 0.9375 and 0.984375.
    if (x < 1.f / D1) return N1 * x * x;
    if (x < 2.f / D1) {
        x -= 1.5f / D1;
        return N1 * x * x + 0.75f;
    }
    if (static_cast<double>(x) < 2.5 / 2.75) {  // this threshold is compared in double precision
        x -= 2.25f / D1;
        return N1 * x * x + 0.9375f;
    }
    x -= 2.625f / D1;
    return N1 * x * x + 0.984375f;
}
float OVEase::EaseInOutBounce(float x) {
    // Each half runs a bounce at double speed and half height: x = 0.25 takes EaseOutBounce(0.5) =
    // 0.765625 and gives about 0.117.
    return x < 0.5f ? (1.f - EaseOutBounce(1.f - 2.f * x)) / 2.f : (1.f + EaseOutBounce(2.f * x - 1.f)) / 2.f;
}

}  // namespace OVGameplay
