/*
 * Builds the coroutines that animate transforms, colours, alphas and plain values, or wait and
 * then call back. Public overloads turn an ease type or a curve into one function and pass it to a
 * shared internal routine. Apart from the rotations and the waits, those routines give a write
 * step and a finish step to StepRule, which owns the timing. The two rotation routines run loops
 * of their own and read their starting pose first. Scene targets are held as Refs and looked up
 * again for each write, because they may be destroyed between frames.
 */
#include "framework/gameplay/motion/MotionRoutines.h"

#include <algorithm>
#include <stdexcept>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace OVGameplay {
namespace {

using Callback = MotionRoutines::Callback;
using EaseFunction = MotionRoutines::EaseFunction;

float Clamp01(float x) { return std::clamp(x, 0.f, 1.f); }

// The step rule. `write(progress)` writes one step and `finish()` the end; either returns false
// when its target is gone, which ends the routine with nothing more written and no callback.
template <class Write, class Finish>
engine::Routine StepRule(float duration, EaseFunction function, bool clamp, Write write, Finish finish, Callback finishedCallback) {
    float elapsed = 0.f;
    // The test comes before the frame time is added, so the last step lies past the duration. With
    // a duration of 1 and frames of 0.4 the steps fall at 0.4, 0.8 and 1.2, the last clamped to 1.
    // A negative duration skips the loop and goes straight to the finish.
    while (elapsed <= duration) {
        // Added before the write, so the first step already shows one frame of progress and the
        // start value itself is not written while time is moving.
        elapsed += engine::Time::DeltaTime();
        // A duration that is not positive is done at once: never 0 ÷ 0 when time stands still.
        float fraction = duration > 0.f ? elapsed / duration : 1.f;
        if (clamp) fraction = Clamp01(fraction);
        float progress = function(fraction);
        // The second clamp acts on the ease's result: a value of 1.1 is cut to 1, so overshoot
        // shows only with clamp false. Without either clamp, the last fraction also reaches the
        // ease above 1, such as 1.2.
        if (clamp) progress = Clamp01(progress);
        if (!write(progress)) co_return;
        // Waiting after the write puts the finish and the callback one frame after the last step,
        // so the last value gets a frame of its own.
        co_await engine::NextFrame{};
    }
    // The target may have died during the last wait, so it is asked once more; if it is gone, the
    // callback is skipped.
    if (!finish()) co_return;
    if (finishedCallback) finishedCallback();
}

// A target that must still be alive for the routine to go on.
template <class T>
auto Alive(engine::Ref<T> ref) {
    // Serves as a finish step that writes nothing, for targets whose last step has already set the
    // closing value. The Ref is captured by copy, because the returned function outlives this call
    // inside the coroutine.
    return [ref] { return static_cast<bool>(ref); };
}

// Blends the four components in a straight line and scales the result back to length 1. A
// quaternion and its negative are the same rotation, so flipping b when the dot product is
// negative picks the nearer one. After the flip, two unit quaternions blended with t from 0 to 1
// keep a length of at least about 0.7, so the normalisation does not divide by zero.
glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.f) b = -b;  // the short way round
    return glm::normalize(glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

void WriteRotation(engine::Transform& t, bool isLocal, const glm::quat& q) {
    if (isLocal) t.SetLocalRotation(q);
    else t.SetRotation(q);
}

// Called from the plain public functions and not inside the coroutines, so a missing callback
// throws at the caller's own line instead of later, while the routine is being run. member only
// completes the message.
Callback Required(Callback callback, const char* member) {
    if (!callback) throw std::invalid_argument(std::string("MotionRoutines::") + member + " needs a finished callback");
    return callback;
}

// Here and in the three waits below the callback is called without a test, because Required has
// already refused an empty one. A new caller has to make the same check.
engine::Routine DelayRoutine(float seconds, Callback callback) {
    co_await engine::Seconds{seconds};
    callback();
}

engine::Routine DelayRealTimeRoutine(float seconds, Callback callback) {
    co_await engine::RealSeconds{seconds};
    callback();
}

engine::Routine WaitFramesRoutine(int frames, Callback callback) {
    // A count of 3 waits three times. With 0 or a negative count the body is skipped and the
    // callback runs without waiting.
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    callback();
}

engine::Routine WaitForEndOfFrameRoutine(Callback callback) {
    co_await engine::EndOfFrame{};
    callback();
}

// The value routines: each step hands the value at the eased progress to the callback; no end write.
template <class T>
engine::Routine ValueRoutine(T from, T to, float duration, EaseFunction function, std::function<void(T)> valueChangedCallback,
                             Callback finishedCallback, bool clamp) {
    // There is no target to lose, so both steps report true and the routine runs its full time
    // unless it is stopped from outside. As the finish writes nothing, an unclamped run ends on
    // whatever its last step produced.
    return StepRule(
        duration, std::move(function), clamp,
        [cb = std::move(valueChangedCallback), from, to](float e) {
            // An empty callback is skipped while time still runs, so the finished callback comes
            // when it would have anyway.
            if (cb) cb(from * (1.f - e) + to * e);  // exactly `to` at 1
            return true;
        },
        [] { return true; }, std::move(finishedCallback));
}

// Works on its own copy, so the caller's colour is untouched: (0.2, 0.4, 0.6, 1) with an alpha of
// 0.25 gives (0.2, 0.4, 0.6, 0.25).
glm::vec4 WithAlpha(glm::vec4 colour, float alpha) {
    colour.a = alpha;
    return colour;
}

}  // namespace

// --- waiting

engine::Routine MotionRoutines::Delay(float delayInSeconds, Callback finishedCallback) {
    return DelayRoutine(delayInSeconds, Required(std::move(finishedCallback), "Delay"));
}
engine::Routine MotionRoutines::DelayRealTime(float delayInSeconds, Callback finishedCallback) {
    return DelayRealTimeRoutine(delayInSeconds, Required(std::move(finishedCallback), "DelayRealTime"));
}
engine::Routine MotionRoutines::WaitFrames(int frames, Callback finishedCallback) {
    return WaitFramesRoutine(frames, Required(std::move(finishedCallback), "WaitFrames"));
}
engine::Routine MotionRoutines::WaitForEndOfFrame(Callback finishedCallback) {
    return WaitForEndOfFrameRoutine(Required(std::move(finishedCallback), "WaitForEndOfFrame"));
}

// --- position

engine::Routine MotionRoutines::MoveTo(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration, Type type,
                                       Callback finishedCallback, bool clamp) {
    // The leading false selects world space; the local versions pass true and share everything
    // else.
    return MoveToInternal(false, transform, origin, target, duration, OVEase::GetEase(type), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::MoveTo(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                       EaseCurve curve, Callback finishedCallback, bool clamp) {
    // The curve becomes a function here, at the call, so the steps only evaluate it and do not
    // look it up again.
    return MoveToInternal(false, transform, origin, target, duration, OVEase::GetEase(std::move(curve)), std::move(finishedCallback),
                          clamp);
}
engine::Routine MotionRoutines::MoveToLocal(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                            Type type, Callback finishedCallback, bool clamp) {
    return MoveToInternal(true, transform, origin, target, duration, OVEase::GetEase(type), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::MoveToLocal(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                            EaseCurve curve, Callback finishedCallback, bool clamp) {
    return MoveToInternal(true, transform, origin, target, duration, OVEase::GetEase(std::move(curve)), std::move(finishedCallback),
                          clamp);
}

engine::Routine MotionRoutines::MoveToInternal(bool isLocal, engine::Transform* transform, glm::vec3 origin, glm::vec3 target,
                                               float duration, EaseFunction function, Callback finishedCallback, bool clamp) {
    // This is a plain function, not a coroutine, so the Ref is made from the raw pointer during
    // the call itself. A transform destroyed in a later frame is then seen as gone and not reached
    // through a stale pointer.
    engine::Ref<engine::Transform> ref(transform);
    // Copied into both lambdas below, so steps and finish write in the same space and apply the
    // same test. Its false is what tells StepRule to stop.
    auto put = [ref, isLocal](glm::vec3 p) {
        engine::Transform* t = ref.Get();
        if (!t) return false;
        if (isLocal) t->SetLocalPosition(p);
        else t->SetPosition(p);
        return true;
    };
    // The finish writes target itself, not an eased point, so the object rests exactly there even
    // when unclamped or when the ease does not end at 1. From 0 to 10, an unclamped progress of
    // 1.1 shows 11 before it settles on 10.
    return StepRule(
        duration, std::move(function), clamp, [put, origin, target](float e) { return put(glm::mix(origin, target, e)); },
        [put, target] { return put(target); }, std::move(finishedCallback));
}

// --- scale

engine::Routine MotionRoutines::ScaleTo(engine::Transform* transform, glm::vec3 startScale, glm::vec3 endScale, float duration,
                                        Type type, Callback finishedCallback, bool clamp) {
    return ScaleToInternal(transform, startScale, endScale, duration, OVEase::GetEase(type), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::ScaleTo(engine::Transform* transform, glm::vec3 startScale, glm::vec3 endScale, float duration,
                                        EaseCurve curve, Callback finishedCallback, bool clamp) {
    return ScaleToInternal(transform, startScale, endScale, duration, OVEase::GetEase(std::move(curve)), std::move(finishedCallback),
                           clamp);
}
engine::Routine MotionRoutines::ScaleToInternal(engine::Transform* transform, glm::vec3 startScale, glm::vec3 endScale, float duration,
                                                EaseFunction function, Callback finishedCallback, bool clamp) {
    engine::Ref<engine::Transform> ref(transform);
    auto put = [ref](glm::vec3 s) {
        engine::Transform* t = ref.Get();
        if (t) t->SetLocalScale(s);
        // Reports whether the scale could be written; StepRule goes on only while this is true.
        return t != nullptr;
    };
    // As with position, the finish writes the end value, so endScale is set even when a negative
    // duration lets no step run.
    return StepRule(
        duration, std::move(function), clamp, [put, startScale, endScale](float e) { return put(glm::mix(startScale, endScale, e)); },
        [put, endScale] { return put(endScale); }, std::move(finishedCallback));
}

// --- rotation by speed

engine::Routine MotionRoutines::Rotate(engine::Transform* transform, glm::vec3 targetRot, float rotationSpeed, Type type,
                                       Callback finishedCallback) {
    return RotateInternal(transform, targetRot, rotationSpeed, OVEase::GetEase(type), std::move(finishedCallback));
}
engine::Routine MotionRoutines::Rotate(engine::Transform* transform, glm::vec3 targetRot, float rotationSpeed, EaseCurve curve,
                                       Callback finishedCallback) {
    return RotateInternal(transform, targetRot, rotationSpeed, OVEase::GetEase(std::move(curve)), std::move(finishedCallback));
}

engine::Routine MotionRoutines::RotateInternal(engine::Transform* transform, glm::vec3 targetRot, float rotationSpeed,
                                               EaseFunction function, Callback finishedCallback) {
    engine::Ref<engine::Transform> ref(transform);
    if (!ref) co_return;
    // Read once. Later steps are worked out from this pose, so a rotation set by other code during
    // the turn is overwritten by the next step.
    const glm::quat start = ref->Rotation();
    const glm::quat end = engine::EulerToQuat(targetRot);
    float t = 0.f;
    // Written before the first wait, with t still 0. StepRule, by contrast, counts a frame before
    // its first write.
    ref->SetRotation(glm::slerp(start, end, Clamp01(function(t))));
    while (true) {
        co_await engine::NextFrame{};
        // A pointer taken before the wait may be stale after it, so the target is looked up
        // afresh.
        engine::Transform* target = ref.Get();
        if (!target) co_return;
        t += engine::Time::DeltaTime() * rotationSpeed;
        // Tested before the ease is called, so the ease is not given a value of 1 or more, and the
        // turn ends on the exact rotation whatever the ease returns there.
        if (t >= 1.f) {
            target->SetRotation(end);
            break;
        }
        // The ease's result is clamped here without a choice, so overshooting eases stop at the
        // end pose.
        target->SetRotation(glm::slerp(start, end, Clamp01(function(t))));
    }
    if (finishedCallback) finishedCallback();
}

// --- rotation over a duration

engine::Routine MotionRoutines::RotateTo(engine::Transform* transform, glm::vec3 targetRot, float duration, Type type,
                                         Callback finishedCallback, bool clamp) {
    return RotateToInternal(false, transform, targetRot, duration, OVEase::GetEase(type), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::RotateTo(engine::Transform* transform, glm::vec3 targetRot, float duration, EaseCurve curve,
                                         Callback finishedCallback, bool clamp) {
    return RotateToInternal(false, transform, targetRot, duration, OVEase::GetEase(std::move(curve)), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::RotateToLocal(engine::Transform* transform, glm::vec3 targetRot, float duration, Type type,
                                              Callback finishedCallback, bool clamp) {
    // true makes the routine both read its start and write its steps in the parent's space.
    return RotateToInternal(true, transform, targetRot, duration, OVEase::GetEase(type), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::RotateToLocal(engine::Transform* transform, glm::vec3 targetRot, float duration, EaseCurve curve,
                                              Callback finishedCallback, bool clamp) {
    return RotateToInternal(true, transform, targetRot, duration, OVEase::GetEase(std::move(curve)), std::move(finishedCallback), clamp);
}

engine::Routine MotionRoutines::RotateToInternal(bool isLocal, engine::Transform* transform, glm::vec3 targetRot, float duration,
                                                 EaseFunction function, Callback finishedCallback, bool clamp) {
    engine::Ref<engine::Transform> ref(transform);
    if (!ref) co_return;
    // The start has to come from the same space that WriteRotation writes to; mixing the two would
    // make the object jump under a rotated parent.
    const glm::quat start = isLocal ? ref->LocalRotation() : ref->Rotation();
    const glm::quat end = engine::EulerToQuat(targetRot);
    // Holds the end pose until a step replaces it, so a duration that lets no step run still
    // finishes on the target, even with clamp false.
    glm::quat last = end;
    float elapsed = 0.f;
    // The comparison is strict, unlike StepRule's: a duration of zero or less skips the loop and
    // the end is written without waiting a frame. It also means the division below is by a
    // positive number.
    while (elapsed < duration) {
        engine::Transform* target = ref.Get();
        if (!target) co_return;
        elapsed += engine::Time::DeltaTime();
        // Clamped before the ease, as the step rule does: past the end an ease such as IN_CIRC is
        // not a number and bounce or elastic land off the target.
        float fraction = elapsed / duration;
        if (clamp) fraction = Clamp01(fraction);
        float progress = function(fraction);
        if (clamp) progress = Clamp01(progress);
        // The blend is not a constant-speed turn: with a linear ease it goes a little faster in
        // the middle than near the ends.
        last = Nlerp(start, end, progress);
        WriteRotation(*target, isLocal, last);
        co_await engine::NextFrame{};
    }
    engine::Transform* target = ref.Get();
    if (!target) co_return;
    // Clamped, the turn closes on end itself. Unclamped, the last step stays: with a duration of 1
    // and frames of 0.4, a linear turn rests at 1.2 times the way.
    WriteRotation(*target, isLocal, clamp ? end : last);
    if (finishedCallback) finishedCallback();
}

// --- values

engine::Routine MotionRoutines::LerpFloat(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                          Callback finishedCallback, Type type, bool clamp) {
    // The public call takes the finished callback before the ease, while the internal one takes
    // the ease ahead of both callbacks. Keep this in mind when changing the argument order.
    return LerpFloatInternal(startValue, endValue, duration, OVEase::GetEase(type), std::move(valueChangedCallback),
                             std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpFloat(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                          Callback finishedCallback, EaseCurve curve, bool clamp) {
    return LerpFloatInternal(startValue, endValue, duration, OVEase::GetEase(std::move(curve)), std::move(valueChangedCallback),
                             std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpFloatInternal(float startValue, float endValue, float duration, EaseFunction function,
                                                  FloatCallback valueChangedCallback, Callback finishedCallback, bool clamp) {
    // The value type is deduced from both ends and from the callback's parameter, so all three
    // have to agree exactly.
    return ValueRoutine(startValue, endValue, duration, std::move(function), std::move(valueChangedCallback), std::move(finishedCallback),
                        clamp);
}
engine::Routine MotionRoutines::LerpVector(glm::vec3 startValue, glm::vec3 endValue, float duration, VectorCallback valueChangedCallback,
                                           Type type, Callback finishedCallback, bool clamp) {
    return LerpVectorInternal(startValue, endValue, duration, OVEase::GetEase(type), std::move(valueChangedCallback),
                              std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpVector(glm::vec3 startValue, glm::vec3 endValue, float duration, VectorCallback valueChangedCallback,
                                           EaseCurve curve, Callback finishedCallback, bool clamp) {
    return LerpVectorInternal(startValue, endValue, duration, OVEase::GetEase(std::move(curve)), std::move(valueChangedCallback),
                              std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpVectorInternal(glm::vec3 startValue, glm::vec3 endValue, float duration, EaseFunction function,
                                                   VectorCallback valueChangedCallback, Callback finishedCallback, bool clamp) {
    return ValueRoutine(startValue, endValue, duration, std::move(function), std::move(valueChangedCallback), std::move(finishedCallback),
                        clamp);
}
engine::Routine MotionRoutines::LerpColour(glm::vec4 startColour, glm::vec4 endColour, float duration, ColourCallback valueChangedCallback,
                                           Type type, Callback finishedCallback, bool clamp) {
    return LerpColourInternal(startColour, endColour, duration, OVEase::GetEase(type), std::move(valueChangedCallback),
                              std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpColour(glm::vec4 startColour, glm::vec4 endColour, float duration, ColourCallback valueChangedCallback,
                                           EaseCurve curve, Callback finishedCallback, bool clamp) {
    return LerpColourInternal(startColour, endColour, duration, OVEase::GetEase(std::move(curve)), std::move(valueChangedCallback),
                              std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpColourInternal(glm::vec4 startColour, glm::vec4 endColour, float duration, EaseFunction function,
                                                   ColourCallback valueChangedCallback, Callback finishedCallback, bool clamp) {
    return ValueRoutine(startColour, endColour, duration, std::move(function), std::move(valueChangedCallback), std::move(finishedCallback),
                        clamp);
}
// --- colour targets: the value routine with a writer that ends when its target does

namespace {
// Set is the part that differs between graphics, sprites and renderers; timing and the liveness
// test are shared. The finish only checks the target, so an unclamped ease can leave a colour
// beyond the closing one, with channels outside 0 to 1.
template <class T, class Set>
engine::Routine ColourOf(engine::Ref<T> target, Set set, glm::vec4 from, glm::vec4 to, float duration, EaseFunction function,
                         Callback finishedCallback, bool clamp) {
    return StepRule(
        duration, std::move(function), clamp,
        [target, set, from, to](float e) {
            T* t = target.Get();
            // The lookup comes before set is called, so set may count on a living target.
            if (t) set(*t, glm::mix(from, to, e));
            return t != nullptr;
        },
        Alive(target), std::move(finishedCallback));
}

// Handed to ColourOf as its set. It replaces the whole colour, alpha included, which is why the
// alpha fades have to supply the other channels too.
void SetGraphic(engine::ui::Graphic& g, glm::vec4 c) { g.m_color = c; }
void SetSprite(engine::SpriteRenderer& s, glm::vec4 c) { s.m_color = c; }

// Materials are not scene objects: the routine shares one, so it is never freed under it.
engine::Routine MaterialColour(MotionRoutines::MaterialRef material, glm::vec4 from, glm::vec4 to, float duration,
                               EaseFunction function, Callback finishedCallback, bool clamp) {
    // A null material still gives the caller a routine it can run: its first step returns false,
    // so it ends with nothing written and without the callback.
    if (!material) return StepRule(0.f, std::move(function), clamp, [](float) { return false; }, [] { return false; }, nullptr);
    return StepRule(
        duration, std::move(function), clamp,
        [material, from, to](float e) {
            // Needs no liveness test, because the captured share keeps the material in existence
            // for as long as the routine does.
            material->m_color = glm::mix(from, to, e);
            return true;
        },
        [] { return true; }, std::move(finishedCallback));
}
}  // namespace

engine::Routine MotionRoutines::LerpGraphicColour(engine::ui::Graphic* graphic, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, Type type, Callback finishedCallback, bool clamp) {
    return ColourOf(engine::Ref<engine::ui::Graphic>(graphic), SetGraphic, startColour, endColour, duration, OVEase::GetEase(type),
                    std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpGraphicColour(engine::ui::Graphic* graphic, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, EaseCurve curve, Callback finishedCallback, bool clamp) {
    return ColourOf(engine::Ref<engine::ui::Graphic>(graphic), SetGraphic, startColour, endColour, duration,
                    OVEase::GetEase(std::move(curve)), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpSpriteColour(engine::SpriteRenderer* sprite, glm::vec4 startColour, glm::vec4 endColour,
                                                 float duration, Type type, Callback finishedCallback, bool clamp) {
    return ColourOf(engine::Ref<engine::SpriteRenderer>(sprite), SetSprite, startColour, endColour, duration, OVEase::GetEase(type),
                    std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpSpriteColour(engine::SpriteRenderer* sprite, glm::vec4 startColour, glm::vec4 endColour,
                                                 float duration, EaseCurve curve, Callback finishedCallback, bool clamp) {
    return ColourOf(engine::Ref<engine::SpriteRenderer>(sprite), SetSprite, startColour, endColour, duration,
                    OVEase::GetEase(std::move(curve)), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpMaterialColour(MaterialRef material, glm::vec4 startColour, glm::vec4 endColour, float duration,
                                                   Type type, Callback finishedCallback, bool clamp) {
    return MaterialColour(std::move(material), startColour, endColour, duration, OVEase::GetEase(type), std::move(finishedCallback),
                          clamp);
}
engine::Routine MotionRoutines::LerpMaterialColour(MaterialRef material, glm::vec4 startColour, glm::vec4 endColour, float duration,
                                                   EaseCurve curve, Callback finishedCallback, bool clamp) {
    return MaterialColour(std::move(material), startColour, endColour, duration, OVEase::GetEase(std::move(curve)),
                          std::move(finishedCallback), clamp);
}

// Colours a material but follows the life of the renderer: when the renderer dies the routine
// ends, though the material may live on. The material is looked up once, here, so one assigned
// later is left alone.
engine::Routine MotionRoutines::RendererColour(engine::MeshRenderer* renderer, glm::vec4 startColour, glm::vec4 endColour,
                                               float duration, EaseFunction function, Callback finishedCallback, bool clamp) {
    engine::Ref<engine::MeshRenderer> ref(renderer);
    MaterialRef material;
    if (renderer) {
        renderer->GetMaterial();  // its own instance, so other users of the shared one stay as they are
        material = renderer->SharedMaterial();
    }
    // With a null renderer the captured material is empty, but ColourOf finds the Ref empty first
    // and does not call this lambda. That order is what keeps the dereference valid.
    return ColourOf(
        ref, [material](engine::MeshRenderer&, glm::vec4 c) { material->m_color = c; }, startColour, endColour, duration,
        std::move(function), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpRendererColour(engine::MeshRenderer* renderer, glm::vec4 startColour, glm::vec4 endColour,
                                                   float duration, Type type, Callback finishedCallback, bool clamp) {
    return RendererColour(renderer, startColour, endColour, duration, OVEase::GetEase(type), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpRendererColour(engine::MeshRenderer* renderer, glm::vec4 startColour, glm::vec4 endColour,
                                                   float duration, EaseCurve curve, Callback finishedCallback, bool clamp) {
    return RendererColour(renderer, startColour, endColour, duration, OVEase::GetEase(std::move(curve)), std::move(finishedCallback),
                          clamp);
}

// --- alpha

engine::Routine MotionRoutines::LerpAlpha(glm::vec4 color, float startAlpha, float endAlpha, float duration,
                                          ColourCallback valueChangedCallback, Type type, Callback finishedCallback, bool clamp) {
    // Both ends share red, green and blue, so only alpha moves; the alpha that came with color is
    // replaced on both sides.
    return LerpColourInternal(WithAlpha(color, startAlpha), WithAlpha(color, endAlpha), duration, OVEase::GetEase(type),
                              std::move(valueChangedCallback), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpAlpha(glm::vec4 color, float startAlpha, float endAlpha, float duration,
                                          ColourCallback valueChangedCallback, EaseCurve curve, Callback finishedCallback, bool clamp) {
    return LerpColourInternal(WithAlpha(color, startAlpha), WithAlpha(color, endAlpha), duration, OVEase::GetEase(std::move(curve)),
                              std::move(valueChangedCallback), std::move(finishedCallback), clamp);
}

engine::Routine MotionRoutines::LerpAlpha(engine::ui::Graphic* graphic, float startAlpha, float endAlpha, float duration, Type type,
                                          Callback finishedCallback, bool clamp) {
    // The other channels are captured now and written back with each step. White merely fills in
    // for a null graphic so that both ends can be built; the routine then ends at its first step.
    const glm::vec4 c = graphic ? graphic->m_color : glm::vec4(1.f);
    return LerpGraphicColour(graphic, WithAlpha(c, startAlpha), WithAlpha(c, endAlpha), duration, type, std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpAlpha(engine::ui::Graphic* graphic, float startAlpha, float endAlpha, float duration,
                                          EaseCurve curve, Callback finishedCallback, bool clamp) {
    const glm::vec4 c = graphic ? graphic->m_color : glm::vec4(1.f);
    return LerpGraphicColour(graphic, WithAlpha(c, startAlpha), WithAlpha(c, endAlpha), duration, std::move(curve),
                             std::move(finishedCallback), clamp);
}

engine::Routine MotionRoutines::LerpAlpha(MaterialRef material, float startAlpha, float endAlpha, float duration, Type type,
                                          Callback finishedCallback, bool clamp) {
    // Copied in a statement of its own before the material is moved. Inside the call below the
    // order of evaluating arguments is not fixed, so reading it there could meet an emptied
    // pointer.
    const glm::vec4 c = material ? material->m_color : glm::vec4(1.f);
    return LerpMaterialColour(std::move(material), WithAlpha(c, startAlpha), WithAlpha(c, endAlpha), duration, type,
                              std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpAlpha(MaterialRef material, float startAlpha, float endAlpha, float duration, EaseCurve curve,
                                          Callback finishedCallback, bool clamp) {
    const glm::vec4 c = material ? material->m_color : glm::vec4(1.f);
    return LerpMaterialColour(std::move(material), WithAlpha(c, startAlpha), WithAlpha(c, endAlpha), duration, std::move(curve),
                              std::move(finishedCallback), clamp);
}

engine::Routine MotionRoutines::RendererAlpha(engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                              EaseFunction function, Callback finishedCallback, bool clamp) {
    // Reads through GetMaterial, the same call RendererColour makes before it writes, so the
    // captured channels come from the renderer's own instance and not from the shared one.
    const glm::vec4 c = renderer ? renderer->GetMaterial()->m_color : glm::vec4(1.f);
    return RendererColour(renderer, WithAlpha(c, startAlpha), WithAlpha(c, endAlpha), duration, std::move(function),
                          std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpAlpha(engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration, Type type,
                                          Callback finishedCallback, bool clamp) {
    return RendererAlpha(renderer, startAlpha, endAlpha, duration, OVEase::GetEase(type), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpAlpha(engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                          EaseCurve curve, Callback finishedCallback, bool clamp) {
    return RendererAlpha(renderer, startAlpha, endAlpha, duration, OVEase::GetEase(std::move(curve)), std::move(finishedCallback), clamp);
}

namespace {
// Fades one number on the group and captures no colour, so changes made to the elements' own
// colours meanwhile survive.
engine::Routine GroupAlpha(engine::ui::CanvasGroup* group, float from, float to, float duration, EaseFunction function,
                           Callback finishedCallback, bool clamp) {
    engine::Ref<engine::ui::CanvasGroup> ref(group);
    return StepRule(
        duration, std::move(function), clamp,
        [ref, from, to](float e) {
            engine::ui::CanvasGroup* g = ref.Get();
            // From 0.2 to 1, a progress of 0.5 gives 0.2 + 0.8 × 0.5 = 0.6. Nothing is written
            // after the last step, so an unclamped ease may leave the alpha past its end value.
            if (g) g->m_alpha = from + (to - from) * e;
            return g != nullptr;
        },
        Alive(ref), std::move(finishedCallback));
}
}  // namespace

engine::Routine MotionRoutines::LerpAlpha(engine::ui::CanvasGroup* canvasGroup, float startAlpha, float endAlpha, float duration,
                                          Type type, Callback finishedCallback, bool clamp) {
    return GroupAlpha(canvasGroup, startAlpha, endAlpha, duration, OVEase::GetEase(type), std::move(finishedCallback), clamp);
}
engine::Routine MotionRoutines::LerpAlpha(engine::ui::CanvasGroup* canvasGroup, float startAlpha, float endAlpha, float duration,
                                          EaseCurve curve, Callback finishedCallback, bool clamp) {
    return GroupAlpha(canvasGroup, startAlpha, endAlpha, duration, OVEase::GetEase(std::move(curve)), std::move(finishedCallback), clamp);
}

}  // namespace OVGameplay
