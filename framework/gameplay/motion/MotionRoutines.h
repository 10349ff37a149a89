#pragma once
// Frame-stepped motion: routines that move, scale, rotate or fade a target, or hand an eased value
// to a callback, over a duration of game time. Start one on a component (StartRoutine) or fire and
// forget it through AutoExtensions.
//
//   StartRoutine(MotionRoutines::MoveTo(&GetTransform(), from, to, 0.5f, OVEase::Type::OUT_BACK, [] { ... }));
//
// Every animated member comes twice: with an ease `type` (the overload that carries the defaults:
// LINEAR, no callback, clamp on) and with an authored `curve`, which has to be passed.
//
// The step rule (MoveTo, ScaleTo and the value routines): from the first step, in the frame the
// routine starts, and once per frame while elapsed ≤ duration: elapsed += frame time, the fraction
// elapsed ÷ duration (1 when the duration is not positive; clamped to 0..1 with `clamp`) goes
// through the ease, and the value at that progress is written. The frame after that, the end value
// is written exactly (positions and scales; the value routines only call back) and the routine calls
// `finishedCallback` and ends. `clamp` off lets overshooting eases carry past the end meanwhile.
//
// Targets are held through checked handles: a target destroyed while its routine runs ends the
// routine at its next step, with no write and no callback, as if it had been stopped.
#include <functional>
#include <memory>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "framework/gameplay/motion/OVEase.h"

namespace engine {
class MeshRenderer;
class SpriteRenderer;
namespace ui {
class CanvasGroup;
class Graphic;
}  // namespace ui
}  // namespace engine

namespace OVGameplay {

class MotionRoutines {
public:
    using Type = OVEase::Type;
    using EaseFunction = OVEase::EaseFunction;
    using Callback = std::function<void()>;
    using FloatCallback = std::function<void(float)>;
    using VectorCallback = std::function<void(glm::vec3)>;
    using ColourCallback = std::function<void(glm::vec4)>;  // r, g, b, a
    using MaterialRef = std::shared_ptr<engine::Material>;
    static constexpr Type LINEAR = Type::LINEAR;

    // --- waiting; each needs its callback (std::invalid_argument without one)
    static engine::Routine Delay(float delayInSeconds, Callback finishedCallback);          // game time
    static engine::Routine DelayRealTime(float delayInSeconds, Callback finishedCallback);  // unscaled
    // Calls back after `frames` frames; at the first step when frames ≤ 0.
    static engine::Routine WaitFrames(int frames, Callback finishedCallback);
    static engine::Routine WaitForEndOfFrame(Callback finishedCallback);  // after this frame is drawn

    // --- position (world, or local for the …Local forms)
    static engine::Routine MoveTo(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                  Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine MoveTo(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                  EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine MoveToLocal(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                       Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine MoveToLocal(engine::Transform* transform, glm::vec3 origin, glm::vec3 target, float duration,
                                       EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine MoveToInternal(bool isLocal, engine::Transform* transform, glm::vec3 origin, glm::vec3 target,
                                          float duration, EaseFunction function, Callback finishedCallback, bool clamp);

    // --- local scale
    static engine::Routine ScaleTo(engine::Transform* transform, glm::vec3 startScale, glm::vec3 endScale, float duration,
                                   Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine ScaleTo(engine::Transform* transform, glm::vec3 startScale, glm::vec3 endScale, float duration,
                                   EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine ScaleToInternal(engine::Transform* transform, glm::vec3 startScale, glm::vec3 endScale,
                                           float duration, EaseFunction function, Callback finishedCallback, bool clamp);

    // --- rotation by speed: `rotationSpeed` is the fraction of the turn per second (0 never ends)
    static engine::Routine Rotate(engine::Transform* transform, glm::vec3 targetRot, float rotationSpeed, Type type = LINEAR,
                                  Callback finishedCallback = nullptr);
    static engine::Routine Rotate(engine::Transform* transform, glm::vec3 targetRot, float rotationSpeed, EaseCurve curve,
                                  Callback finishedCallback = nullptr);
    static engine::Routine RotateInternal(engine::Transform* transform, glm::vec3 targetRot, float rotationSpeed,
                                          EaseFunction function, Callback finishedCallback);

    // --- rotation over a duration to Euler angles `targetRot` (degrees). With `clamp` it ends on
    // the target; without, it keeps whatever its last step gave (overshoot included).
    static engine::Routine RotateTo(engine::Transform* transform, glm::vec3 targetRot, float duration, Type type = LINEAR,
                                    Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine RotateTo(engine::Transform* transform, glm::vec3 targetRot, float duration, EaseCurve curve,
                                    Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine RotateToLocal(engine::Transform* transform, glm::vec3 targetRot, float duration, Type type = LINEAR,
                                         Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine RotateToLocal(engine::Transform* transform, glm::vec3 targetRot, float duration, EaseCurve curve,
                                         Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine RotateToInternal(bool isLocal, engine::Transform* transform, glm::vec3 targetRot, float duration,
                                            EaseFunction function, Callback finishedCallback, bool clamp);

    // --- values handed to a callback each step (note the parameter orders differ)
    static engine::Routine LerpFloat(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                     Callback finishedCallback = nullptr, Type type = LINEAR, bool clamp = true);
    static engine::Routine LerpFloat(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                     Callback finishedCallback, EaseCurve curve, bool clamp = true);
    static engine::Routine LerpFloatInternal(float startValue, float endValue, float duration, EaseFunction function,
                                             FloatCallback valueChangedCallback, Callback finishedCallback, bool clamp);
    static engine::Routine LerpVector(glm::vec3 startValue, glm::vec3 endValue, float duration, VectorCallback valueChangedCallback,
                                      Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpVector(glm::vec3 startValue, glm::vec3 endValue, float duration, VectorCallback valueChangedCallback,
                                      EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpVectorInternal(glm::vec3 startValue, glm::vec3 endValue, float duration, EaseFunction function,
                                              VectorCallback valueChangedCallback, Callback finishedCallback, bool clamp);
    static engine::Routine LerpColour(glm::vec4 startColour, glm::vec4 endColour, float duration, ColourCallback valueChangedCallback,
                                      Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpColour(glm::vec4 startColour, glm::vec4 endColour, float duration, ColourCallback valueChangedCallback,
                                      EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpColourInternal(glm::vec4 startColour, glm::vec4 endColour, float duration, EaseFunction function,
                                              ColourCallback valueChangedCallback, Callback finishedCallback, bool clamp);

    // --- colour of a target, written whole every step
    static engine::Routine LerpGraphicColour(engine::ui::Graphic* graphic, glm::vec4 startColour, glm::vec4 endColour, float duration,
                                             Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpGraphicColour(engine::ui::Graphic* graphic, glm::vec4 startColour, glm::vec4 endColour, float duration,
                                             EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpSpriteColour(engine::SpriteRenderer* sprite, glm::vec4 startColour, glm::vec4 endColour, float duration,
                                            Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpSpriteColour(engine::SpriteRenderer* sprite, glm::vec4 startColour, glm::vec4 endColour, float duration,
                                            EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    // The routine shares the material, so it stays valid while the routine runs.
    static engine::Routine LerpMaterialColour(MaterialRef material, glm::vec4 startColour, glm::vec4 endColour, float duration,
                                              Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpMaterialColour(MaterialRef material, glm::vec4 startColour, glm::vec4 endColour, float duration,
                                              EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    // The renderer's own material instance, taken at the call; ends with the renderer.
    static engine::Routine LerpRendererColour(engine::MeshRenderer* renderer, glm::vec4 startColour, glm::vec4 endColour,
                                              float duration, Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpRendererColour(engine::MeshRenderer* renderer, glm::vec4 startColour, glm::vec4 endColour,
                                              float duration, EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);

    // --- alpha: r, g, b are those of `color` (or of the target's colour at the call) throughout
    static engine::Routine LerpAlpha(glm::vec4 color, float startAlpha, float endAlpha, float duration,
                                     ColourCallback valueChangedCallback, Type type = LINEAR, Callback finishedCallback = nullptr,
                                     bool clamp = true);
    static engine::Routine LerpAlpha(glm::vec4 color, float startAlpha, float endAlpha, float duration,
                                     ColourCallback valueChangedCallback, EaseCurve curve, Callback finishedCallback = nullptr,
                                     bool clamp = true);
    static engine::Routine LerpAlpha(engine::ui::Graphic* graphic, float startAlpha, float endAlpha, float duration,
                                     Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpAlpha(engine::ui::Graphic* graphic, float startAlpha, float endAlpha, float duration,
                                     EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpAlpha(MaterialRef material, float startAlpha, float endAlpha, float duration, Type type = LINEAR,
                                     Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpAlpha(MaterialRef material, float startAlpha, float endAlpha, float duration, EaseCurve curve,
                                     Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpAlpha(engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                     Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpAlpha(engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                     EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpAlpha(engine::ui::CanvasGroup* canvasGroup, float startAlpha, float endAlpha, float duration,
                                     Type type = LINEAR, Callback finishedCallback = nullptr, bool clamp = true);
    static engine::Routine LerpAlpha(engine::ui::CanvasGroup* canvasGroup, float startAlpha, float endAlpha, float duration,
                                     EaseCurve curve, Callback finishedCallback = nullptr, bool clamp = true);

private:
    static engine::Routine RendererColour(engine::MeshRenderer* renderer, glm::vec4 startColour, glm::vec4 endColour,
                                          float duration, EaseFunction function, Callback finishedCallback, bool clamp);
    static engine::Routine RendererAlpha(engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                         EaseFunction function, Callback finishedCallback, bool clamp);
};

}  // namespace OVGameplay
