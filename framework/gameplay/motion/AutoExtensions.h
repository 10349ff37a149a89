/*
 * Turns motion coroutines into single calls: a static method passes its arguments to the matching
 * routine, and the private Run hands the result to the shared runner. The class keeps no state, so
 * nothing here links two motions: two that write to the same target both go on writing until they
 * end or are stopped by their handles. The compiler picks the routine from the target's type and
 * from whether an ease type or a curve is given. A scene target that dies ends its motion without
 * the finished callback, so cleanup that must happen in any case cannot rest on that callback.
 */
#pragma once
// Fire-and-forget motion: each call starts the matching MotionRoutines routine on the shared
// RoutineRunner (its first step runs at once, in this frame) and returns its handle, which
// RoutineRunner::Stop ends. Parameters, defaults and rules are those of MotionRoutines; the `type`
// overloads carry the defaults and the `curve` overloads need their curve.
//
//   AutoExtensions::AutoMoveTo(&box->GetTransform(), a, b, 0.4f, OVEase::Type::OUT_BOUNCE);
#include <utility>

#include "framework/core/RoutineRunner.h"
#include "framework/gameplay/motion/MotionRoutines.h"

// Declared at global scope, so callers need no namespace prefix, and the aliases keep the
// signatures short. Callbacks are taken by value and moved onward, so the caller's own copies may
// go out of scope after the call. Whatever a callback captures by reference must still outlive the
// motion.
class AutoExtensions {
public:
    using M = OVGameplay::MotionRoutines;
    using Type = OVGameplay::OVEase::Type;
    using Callback = M::Callback;
    using FloatCallback = M::FloatCallback;
    using VectorCallback = M::VectorCallback;
    using ColourCallback = M::ColourCallback;
    using MaterialRef = M::MaterialRef;

    // The motion begins at origin wherever the transform stands now, so pass its current position
    // to avoid a jump. Time is added before the first write: from 0 to 10 over 1 second, with a
    // frame of 0.25, the first linear position is 2.5, not 0.
    static engine::RoutineHandle AutoMoveTo(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                            Type type = Type::LINEAR, Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::MoveTo(transform, origin, target, duration, type, std::move(finishedCallback), clamp));
    }
    // The curve has no default, so a call that stops after duration picks the linear version
    // above. A callback on its own is not enough either: an ease has to be named before it.
    static engine::RoutineHandle AutoMoveTo(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                            OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::MoveTo(transform, origin, target, duration, std::move(curve), std::move(finishedCallback), clamp));
    }
    // Both points are in the parent's space, so a parent that moves carries the motion with it.
    static engine::RoutineHandle AutoMoveToLocal(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                                 Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::MoveToLocal(transform, origin, target, duration, type, std::move(finishedCallback), clamp));
    }
    // With clamp on, the curve's output is held to 0 to 1 and a peak of 1.2 is cut off. Pass false
    // to show the overshoot; the final write is still exactly target.
    static engine::RoutineHandle AutoMoveToLocal(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                                 OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::MoveToLocal(transform, origin, target, duration, std::move(curve), std::move(finishedCallback), clamp));
    }
    // Scale is written as local scale. With a duration of 0 the first step already uses the ease's
    // value at 1, but finishedCallback comes in a later frame, not inside this call.
    static engine::RoutineHandle AutoScaleTo(engine::Transform* transform, glm::vec3 startScale, glm::vec3 endScale,
                                             float duration, Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                             bool clamp = true) {
        return Run(M::ScaleTo(transform, startScale, endScale, duration, type, std::move(finishedCallback), clamp));
    }
    // The curve need not end at 1, since the routine writes endScale after the last step. A curve
    // that ends at 0.5 therefore jumps the rest of the way.
    static engine::RoutineHandle AutoScaleTo(engine::Transform* transform, glm::vec3 startScale, glm::vec3 endScale,
                                             float duration, OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr,
                                             bool clamp = true) {
        return Run(M::ScaleTo(transform, startScale, endScale, duration, std::move(curve), std::move(finishedCallback), clamp));
    }
    // rotationSpeed is the share of the whole turn made per second, not an angle: 2 takes half a
    // second for a small turn and a large one alike. It must be above zero for the turn to finish.
    // There is no clamp parameter because the eased value is held to 0 to 1 in any case.
    static engine::RoutineHandle AutoRotate(engine::Transform* transform, glm::vec3 targetRot, float rotationSpeed,
                                            Type type = Type::LINEAR, Callback finishedCallback = nullptr) {
        return Run(M::Rotate(transform, targetRot, rotationSpeed, type, std::move(finishedCallback)));
    }
    // The curve is read at 0 before any time has passed, so one that starts at 0.3 shows three
    // tenths of the turn in the first write.
    static engine::RoutineHandle AutoRotate(engine::Transform* transform, glm::vec3 targetRot, float rotationSpeed,
                                            OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr) {
        return Run(M::Rotate(transform, targetRot, rotationSpeed, std::move(curve), std::move(finishedCallback)));
    }
    // There is no origin argument: the start is the rotation the transform has when the routine
    // begins, so a new turn picks up from wherever an earlier one left it. The turn takes the
    // short way round, and a target one full circle away is the same rotation, so nothing moves.
    static engine::RoutineHandle AutoRotateTo(engine::Transform* transform, glm::vec3 targetRot, float duration,
                                              Type type = Type::LINEAR, Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::RotateTo(transform, targetRot, duration, type, std::move(finishedCallback), clamp));
    }
    // With clamp false the last step's rotation is kept instead of targetRot, so a curve that ends
    // above 1 leaves the object turned past the target. This differs from the move and scale
    // calls, which finish on their end value either way.
    static engine::RoutineHandle AutoRotateTo(engine::Transform* transform, glm::vec3 targetRot, float duration,
                                              OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr,
                                              bool clamp = true) {
        return Run(M::RotateTo(transform, targetRot, duration, std::move(curve), std::move(finishedCallback), clamp));
    }
    // The start is read from the local rotation and the steps are written there too, so a parent
    // that turns meanwhile does not disturb the motion.
    static engine::RoutineHandle AutoRotateToLocal(engine::Transform* transform, glm::vec3 targetRot, float duration,
                                                   Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                   bool clamp = true) {
        return Run(M::RotateToLocal(transform, targetRot, duration, type, std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoRotateToLocal(engine::Transform* transform, glm::vec3 targetRot, float duration,
                                                   OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr,
                                                   bool clamp = true) {
        return Run(M::RotateToLocal(transform, targetRot, duration, std::move(curve), std::move(finishedCallback), clamp));
    }
    // finishedCallback comes before type here, the reverse of the vector and colour versions, so
    // take care when changing a call from one to the other. The first value is reported before
    // this method returns, so valueChangedCallback must not count on the returned handle being
    // stored yet.
    static engine::RoutineHandle AutoLerpTo(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                            Callback finishedCallback = nullptr, Type type = Type::LINEAR, bool clamp = true) {
        return Run(M::LerpFloat(startValue, endValue, duration, std::move(valueChangedCallback), std::move(finishedCallback),
                                type, clamp));
    }
    // finishedCallback has no default because the curve behind it has none; pass nullptr when no
    // callback is wanted.
    static engine::RoutineHandle AutoLerpTo(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                            Callback finishedCallback, OVGameplay::EaseCurve curve, bool clamp = true) {
        return Run(M::LerpFloat(startValue, endValue, duration, std::move(valueChangedCallback), std::move(finishedCallback),
                                std::move(curve), clamp));
    }
    // The three components share one progress, so the value travels in a straight line: from (0,
    // 0, 0) to (10, 20, 0), a progress of 0.5 gives (5, 10, 0).
    static engine::RoutineHandle AutoLerpTo(glm::vec3 startValue, glm::vec3 endValue, float duration,
                                            VectorCallback valueChangedCallback, Type type = Type::LINEAR,
                                            Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpVector(startValue, endValue, duration, std::move(valueChangedCallback), type,
                                 std::move(finishedCallback), clamp));
    }
    // Values get no separate end write. With a straight curve from 0 to 10 over 1 second in frames
    // of 0.4, a component reads 4, 8, 10 when clamped and 4, 8, 12 when not.
    static engine::RoutineHandle AutoLerpTo(glm::vec3 startValue, glm::vec3 endValue, float duration,
                                            VectorCallback valueChangedCallback, OVGameplay::EaseCurve curve,
                                            Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpVector(startValue, endValue, duration, std::move(valueChangedCallback), std::move(curve),
                                 std::move(finishedCallback), clamp));
    }
    // Alpha is interpolated together with the other three channels; AutoLerpAlphaTo changes alpha
    // alone.
    static engine::RoutineHandle AutoLerpTo(glm::vec4 startColour, glm::vec4 endColour, float duration,
                                            ColourCallback valueChangedCallback, Type type = Type::LINEAR,
                                            Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpColour(startColour, endColour, duration, std::move(valueChangedCallback), type,
                                 std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpTo(glm::vec4 startColour, glm::vec4 endColour, float duration,
                                            ColourCallback valueChangedCallback, OVGameplay::EaseCurve curve,
                                            Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpColour(startColour, endColour, duration, std::move(valueChangedCallback), std::move(curve),
                                 std::move(finishedCallback), clamp));
    }
    // Both colours are given, so the graphic's present colour plays no part and is replaced in the
    // first step. A bare nullptr as target would not compile, since several pointer overloads
    // match it equally well.
    static engine::RoutineHandle AutoLerpColourTo(engine::ui::Graphic* graphic, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                  bool clamp = true) {
        return Run(M::LerpGraphicColour(graphic, startColour, endColour, duration, type, std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpColourTo(engine::ui::Graphic* graphic, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, OVGameplay::EaseCurve curve,
                                                  Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpGraphicColour(graphic, startColour, endColour, duration, std::move(curve), std::move(finishedCallback),
                                        clamp));
    }
    // The colour goes to the sprite itself and not to a material, so other sprites keep theirs.
    static engine::RoutineHandle AutoLerpColourTo(engine::SpriteRenderer* sprite, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                  bool clamp = true) {
        return Run(M::LerpSpriteColour(sprite, startColour, endColour, duration, type, std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpColourTo(engine::SpriteRenderer* sprite, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, OVGameplay::EaseCurve curve,
                                                  Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(
            M::LerpSpriteColour(sprite, startColour, endColour, duration, std::move(curve), std::move(finishedCallback), clamp));
    }
    // Whatever draws with this material changes colour with it; use the renderer version to tint
    // one object. The routine holds a share of the material, so the caller may let go of its own.
    // A null material ends the routine without the callback.
    static engine::RoutineHandle AutoLerpColourTo(MaterialRef material, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                  bool clamp = true) {
        return Run(M::LerpMaterialColour(std::move(material), startColour, endColour, duration, type, std::move(finishedCallback),
                                         clamp));
    }
    static engine::RoutineHandle AutoLerpColourTo(MaterialRef material, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, OVGameplay::EaseCurve curve,
                                                  Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpMaterialColour(std::move(material), startColour, endColour, duration, std::move(curve),
                                         std::move(finishedCallback), clamp));
    }
    // The renderer is given its own material instance before the first step, and that instance is
    // looked up once. A material assigned to the renderer during the motion is not recoloured.
    static engine::RoutineHandle AutoLerpColourTo(engine::MeshRenderer* renderer, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                  bool clamp = true) {
        return Run(M::LerpRendererColour(renderer, startColour, endColour, duration, type, std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpColourTo(engine::MeshRenderer* renderer, glm::vec4 startColour, glm::vec4 endColour,
                                                  float duration, OVGameplay::EaseCurve curve,
                                                  Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpRendererColour(renderer, startColour, endColour, duration, std::move(curve),
                                         std::move(finishedCallback), clamp));
    }
    // The alpha inside color is ignored: (1, 0, 0, 0.7) faded from 0 to 1 runs from (1, 0, 0, 0)
    // to (1, 0, 0, 1).
    static engine::RoutineHandle AutoLerpAlphaTo(glm::vec4 color, float startAlpha, float endAlpha, float duration,
                                                 ColourCallback valueChangedCallback, Type type = Type::LINEAR,
                                                 Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpAlpha(color, startAlpha, endAlpha, duration, std::move(valueChangedCallback), type,
                                std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpAlphaTo(glm::vec4 color, float startAlpha, float endAlpha, float duration,
                                                 ColourCallback valueChangedCallback, OVGameplay::EaseCurve curve,
                                                 Callback finishedCallback = nullptr, bool clamp = true) {
        return Run(M::LerpAlpha(color, startAlpha, endAlpha, duration, std::move(valueChangedCallback), std::move(curve),
                                std::move(finishedCallback), clamp));
    }
    // The graphic's red, green and blue are read at the call and written back with each step, so a
    // colour change made during the fade is lost. Do not run it together with AutoLerpColourTo on
    // the same graphic.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::ui::Graphic* graphic, float startAlpha, float endAlpha, float duration,
                                                 Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::LerpAlpha(graphic, startAlpha, endAlpha, duration, type, std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpAlphaTo(engine::ui::Graphic* graphic, float startAlpha, float endAlpha, float duration,
                                                 OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::LerpAlpha(graphic, startAlpha, endAlpha, duration, std::move(curve), std::move(finishedCallback), clamp));
    }
    // The material's other channels are captured at the call, and the fade shows on whatever uses
    // the material.
    static engine::RoutineHandle AutoLerpAlphaTo(MaterialRef material, float startAlpha, float endAlpha, float duration,
                                                 Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::LerpAlpha(std::move(material), startAlpha, endAlpha, duration, type, std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpAlphaTo(MaterialRef material, float startAlpha, float endAlpha, float duration,
                                                 OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::LerpAlpha(std::move(material), startAlpha, endAlpha, duration, std::move(curve),
                                std::move(finishedCallback), clamp));
    }
    // Reading the starting colour already goes through the renderer's own material instance, so
    // the fade leaves objects that share the original material as they were.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                                 Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::LerpAlpha(renderer, startAlpha, endAlpha, duration, type, std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpAlphaTo(engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                                 OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::LerpAlpha(renderer, startAlpha, endAlpha, duration, std::move(curve), std::move(finishedCallback), clamp));
    }
    // Only the group's alpha is written. No colour is captured, so this can run beside colour
    // motions on the elements inside the group.
    static engine::RoutineHandle AutoLerpAlphaTo(engine::ui::CanvasGroup* canvasGroup, float startAlpha, float endAlpha,
                                                 float duration, Type type = Type::LINEAR, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(M::LerpAlpha(canvasGroup, startAlpha, endAlpha, duration, type, std::move(finishedCallback), clamp));
    }
    static engine::RoutineHandle AutoLerpAlphaTo(engine::ui::CanvasGroup* canvasGroup, float startAlpha, float endAlpha,
                                                 float duration, OVGameplay::EaseCurve curve, Callback finishedCallback = nullptr,
                                                 bool clamp = true) {
        return Run(
            M::LerpAlpha(canvasGroup, startAlpha, endAlpha, duration, std::move(curve), std::move(finishedCallback), clamp));
    }

private:
    // The one way to the runner for the methods above, so a change in how motions are started
    // belongs here. The routine is moved on, and the runner drives it after the caller has
    // returned.
    static engine::RoutineHandle Run(engine::Routine routine) { return OVCore::RoutineRunner::Run(std::move(routine)); }
};
