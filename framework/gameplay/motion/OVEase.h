#pragma once
// Easing curves: each maps a normalised time x (nominally 0..1) to progress (0 at 0, 1 at 1, and
// back, elastic and bounce overshoot in between). All single precision; none clamps its argument,
// so callers pass 0..1 (the motion routines clamp first).
//
//   OVEase::EaseFunction f = OVEase::GetEase(OVEase::Type::OUT_BACK);
//   float e = f(elapsed / duration);
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/AnimationClip.h"

namespace OVGameplay {

class OVEase {
public:
    using EaseFunction = std::function<float(float)>;

    enum class Type : int32_t {
        LINEAR = 0,
        IN_SINE = 1, OUT_SINE = 2, IN_OUT_SINE = 3,
        IN_BACK = 4, OUT_BACK = 5, IN_OUT_BACK = 6,
        IN_QUAD = 7, OUT_QUAD = 8, IN_OUT_QUAD = 9,
        IN_CUBIC = 10, OUT_CUBIC = 11, IN_OUT_CUBIC = 12,
        IN_QUART = 13, OUT_QUART = 14, IN_OUT_QUART = 15,
        IN_QUINT = 16, OUT_QUINT = 17, IN_OUT_QUINT = 18,
        IN_EXPO = 19, OUT_EXPO = 20, IN_OUT_EXPO = 21,
        IN_CIRC = 22, OUT_CIRC = 23, IN_OUT_CIRC = 24,
        IN_ELASTIC = 25, OUT_ELASTIC = 26, IN_OUT_ELASTIC = 27,
        IN_BOUNCE = 28, OUT_BOUNCE = 29, IN_OUT_BOUNCE = 30,
    };
    static constexpr int32_t TYPE_COUNT = 31;

    static constexpr float IN_BACK_C1 = 1.70158f, OUT_BACK_C1 = 1.70158f, IN_OUT_BACK_C1 = 1.70158f;
    static constexpr float IN_BACK_C3 = 2.70158f, OUT_BACK_C3 = 2.70158f;
    static constexpr float IN_OUT_BACK_C2 = 2.5949094f;
    static constexpr float OUT_BOUNCE_N1 = 7.5625f, OUT_BOUNCE_D1 = 2.75f;

    // The curve of that type; any value outside 0..30 gives Linear. Stateless.
    static EaseFunction GetEase(Type type);
    // Evaluates an authored keyframe curve, which the function holds (so it cannot outlive it);
    // no curve gives Linear. Edits to the curve show in functions already made.
    static EaseFunction GetEase(std::shared_ptr<const engine::AnimationCurve> curve);
    // The name of a type as written in the enum ("OUT_BACK"); "" outside 0..30.
    static const char* Name(Type type);

    static float Linear(float x);
    static float EaseInSine(float x);
    static float EaseOutSine(float x);
    static float EaseInOutSine(float x);
    static float EaseInBack(float x);
    static float EaseOutBack(float x);
    static float EaseInOutBack(float x);
    static float EaseInQuad(float x);
    static float EaseOutQuad(float x);
    static float EaseInOutQuad(float x);
    static float EaseInCubic(float x);
    static float EaseOutCubic(float x);
    static float EaseInOutCubic(float x);
    static float EaseInQuart(float x);
    static float EaseOutQuart(float x);
    static float EaseInOutQuart(float x);
    static float EaseInQuint(float x);
    static float EaseOutQuint(float x);
    static float EaseInOutQuint(float x);
    static float EaseInExpo(float x);    // exactly 0 at 0
    static float EaseOutExpo(float x);   // exactly 1 at 1
    static float EaseInOutExpo(float x);
    static float EaseInCirc(float x);    // not a number outside -1..1
    static float EaseOutCirc(float x);   // not a number outside 0..2
    static float EaseInOutCirc(float x);
    static float EaseInElastic(float x);
    static float EaseOutElastic(float x);
    static float EaseInOutElastic(float x);
    static float EaseInBounce(float x);
    static float EaseOutBounce(float x);
    static float EaseInOutBounce(float x);
};

// An authored curve for the `curve` overloads of the motion routines.
using EaseCurve = std::shared_ptr<const engine::AnimationCurve>;

}  // namespace OVGameplay
