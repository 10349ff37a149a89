/*
 * Samples keyframe curves and assembles animation clips, from chained builder calls or from JSON.
 * The parser feeds the same Curve and Event methods that code uses, so both routes give keys and
 * events sorted by time, and Finish then settles the length. Evaluate depends on that order for
 * its binary search. One name table translates properties in both directions.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// A property without a row here can't be read from JSON and is printed as "?", so a new enum value
// needs an entry.
const struct {
    AnimProperty property;
    const char* name;
} PROPERTY_NAMES[] = {
    {AnimProperty::PositionX, "localPosition.x"}, {AnimProperty::PositionY, "localPosition.y"},
    {AnimProperty::PositionZ, "localPosition.z"}, {AnimProperty::RotationX, "localEulerAngles.x"},
    {AnimProperty::RotationY, "localEulerAngles.y"}, {AnimProperty::RotationZ, "localEulerAngles.z"},
    {AnimProperty::ScaleX, "localScale.x"}, {AnimProperty::ScaleY, "localScale.y"},
    {AnimProperty::ScaleZ, "localScale.z"}, {AnimProperty::ColorR, "color.r"},
    {AnimProperty::ColorG, "color.g"}, {AnimProperty::ColorB, "color.b"},
    {AnimProperty::ColorA, "color.a"}, {AnimProperty::GroupAlpha, "alpha"},
    {AnimProperty::Active, "active"},
};

}  // namespace

// Clamps outside the keys and interpolates between the two around the time. With linear keys (0,
// 1) and (0.3, 0), time 0.1 gives u = 1/3 and a value of about 0.67.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than the time. The early returns rule out both ends, so i and i +
    // 1 are valid indexes. Where keys share a time, the last of them becomes the left key, which
    // makes the value jump there.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    float span = b.time - a.time;
    // Sorted keys give a positive span here; the check prevents a division by zero or less when
    // keys were filled in directly and out of order.
    if (span <= 0.f) return b.value;
    float u = (time - a.time) / span;
    switch (interpolation) {
        case CurveInterpolation::Step: return a.value;
        case CurveInterpolation::Linear: return a.value + (b.value - a.value) * u;
        case CurveInterpolation::Smooth: {
            // Catmull-Rom slopes in value per second, flat at the first and last key.
            auto slope = [&](size_t k) {
                if (k == 0 || k + 1 >= keys.size()) return 0.f;
                float dt = keys[k + 1].time - keys[k - 1].time;
                return dt > 0.f ? (keys[k + 1].value - keys[k - 1].value) / dt : 0.f;
            };
            // The Hermite form wants slopes per unit of u, hence the factor span. For keys (0, 0),
            // (1, 1), (3, 2) the middle slope is 2/3 per second: 2/3 in the first segment and 4/3
            // in the second, so the speed matches across the key.
            float m0 = slope(i) * span, m1 = slope(i + 1) * span;
            float u2 = u * u, u3 = u2 * u;
            return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
        }
    }
    return a.value;
}

// Needs an exact, case-sensitive match; on failure out is left untouched.
bool ParseAnimProperty(const std::string& text, AnimProperty& out) {
    for (auto& p : PROPERTY_NAMES)
        if (text == p.name) {
            out = p.property;
            return true;
        }
    return false;
}

const char* AnimPropertyName(AnimProperty property) {
    for (auto& p : PROPERTY_NAMES)
        if (p.property == property) return p.name;
    return "?";
}

// The stable sort keeps keys of equal time in the order given, which decides the direction of a
// jump. Curves are appended without a duplicate check, so a repeated path and property gives two
// bindings.
AnimationClip& AnimationClip::Curve(std::string path, AnimProperty property, std::vector<Keyframe> keys,
                                    CurveInterpolation interpolation) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curves.push_back({std::move(path), property, AnimationCurve{std::move(keys), interpolation}});
    return *this;
}

// Sorting again after each insertion lets events be added in any order; those with equal times
// keep the order they were added.
AnimationClip& AnimationClip::Event(float time, std::string functionName, std::string stringParameter) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    e.stringParameter = std::move(stringParameter);
    events.push_back(std::move(e));
    std::stable_sort(events.begin(), events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return *this;
}

// Call it after the last curve and event, because a positive length is kept as it is. With keys up
// to 0.3 and an event at 0.5, an unset length becomes 0.5.
void AnimationClip::Finish() {
    if (length > 0.f) return;
    for (auto& c : curves) length = std::max(length, c.curve.Length());
    for (auto& e : events) length = std::max(length, e.time);
}

// All or nothing: the first error is logged with the source name and the partly built clip is
// dropped. The source name also stands in for a missing "name".
ClipRef ParseClipJson(const std::string& json, const std::string& sourceName) {
    auto fail = [&](const std::string& why) -> ClipRef {
        Log::Error("animation clip '" + sourceName + "': " + why);
        return nullptr;
    };
    std::string error;
    const std::optional<nlohmann::json> parsed = ParseJsonText(json, error);
    if (!parsed) return fail("not a JSON object: " + error);
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return fail("not a JSON object");
    try {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = j.value("name", sourceName);
        clip->length = j.value("length", 0.f);
        clip->loop = j.value("loop", false);
        for (auto& c : j.value("curves", nlohmann::json::array())) {
            AnimProperty property;
            std::string propertyName = c.at("property").get<std::string>();
            if (!ParseAnimProperty(propertyName, property)) return fail("unknown property '" + propertyName + "'");
            std::string interp = c.value("interpolation", "linear");
            CurveInterpolation mode = interp == "step" ? CurveInterpolation::Step
                                      : interp == "smooth" ? CurveInterpolation::Smooth
                                                           : CurveInterpolation::Linear;
            // The mapping above falls back to Linear, so a misspelt mode has to be rejected here
            // or it would pass as linear.
            if (interp != "step" && interp != "smooth" && interp != "linear") return fail("unknown interpolation '" + interp + "'");
            std::vector<Keyframe> keys;
            for (auto& k : c.at("keys")) keys.push_back({k.at(0).get<float>(), k.at(1).get<float>()});
            // An empty curve evaluates to 0, which on a scale or alpha would make the object
            // vanish.
            if (keys.empty()) return fail("a curve without keys");
            clip->Curve(c.value("path", ""), property, std::move(keys), mode);
        }
        for (auto& e : j.value("events", nlohmann::json::array()))
            clip->Event(e.at("time").get<float>(), e.at("function").get<std::string>(), e.value("string", ""));
        clip->Finish();
        return clip;
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
}

}  // namespace engine
