#pragma once
// Keyframed animation clips: curves on transform, graphic colour, canvas-group alpha and
// activation of an object or its descendants, plus named events at given times.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
};

enum class CurveInterpolation { Linear, Step, Smooth };

// Piecewise curve through keyframes sorted by time; clamped outside the first and last key.
// Smooth uses cubic Hermite with Catmull-Rom tangents (flat at the ends).
struct AnimationCurve {
    std::vector<Keyframe> keys;
    CurveInterpolation interpolation = CurveInterpolation::Linear;

    float Evaluate(float time) const;
    float Length() const { return keys.empty() ? 0.f : keys.back().time; }
};

enum class AnimProperty {
    PositionX, PositionY, PositionZ,  // local position
    RotationX, RotationY, RotationZ,  // local Euler angles, degrees
    ScaleX, ScaleY, ScaleZ,           // local scale
    ColorR, ColorG, ColorB, ColorA,   // colour of the first ui::Graphic on the object
    GroupAlpha,                       // ui::CanvasGroup alpha
    Active,                           // object active while the value is above 0.5
};
// "localPosition.x", "localEulerAngles.z", "localScale.y", "color.a", "alpha", "active".
bool ParseAnimProperty(const std::string& text, AnimProperty& out);
const char* AnimPropertyName(AnimProperty property);

struct CurveBinding {
    std::string path;  // child path relative to the animator's object ("" the object itself)
    AnimProperty property = AnimProperty::PositionX;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0.f;           // seconds into the clip
    std::string functionName;   // a name registered with AnimationEvents
    std::string stringParameter;
    float floatParameter = 0.f;
};

struct AnimationClip {
    std::string name;
    float length = 0.f;  // seconds; 0 makes a one-pose clip
    bool loop = false;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;  // kept sorted by time

    // Builder API.
    AnimationClip& Curve(std::string path, AnimProperty property, std::vector<Keyframe> keys,
                         CurveInterpolation interpolation = CurveInterpolation::Linear);
    AnimationClip& Event(float time, std::string functionName, std::string stringParameter = {});
    // Length = last key or event time, when not set.
    void Finish();
};

using ClipRef = std::shared_ptr<const AnimationClip>;

// JSON form:
// {"name":"Outro","length":0.3,"loop":false,
//  "curves":[{"path":"Panel","property":"localScale.x","interpolation":"smooth","keys":[[0,1],[0.3,0]]}],
//  "events":[{"time":0.3,"function":"AnimationFinished","string":""}]}
// Errors go to the log and give null.
ClipRef ParseClipJson(const std::string& json, const std::string& sourceName = {});

}  // namespace engine
