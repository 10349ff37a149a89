#pragma once
// A float curve of keyframes with tangents (cubic Hermite between keys, clamped outside them).
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Smooth step from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;  // 0 for an empty curve
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    void AddKey(Keyframe key);
    bool Empty() const { return m_keys.empty(); }
    float Duration() const { return m_keys.empty() ? 0.f : m_keys.back().time - m_keys.front().time; }

    // JSON form: [[time, value], ...] (tangents from neighbours) or [{"t":..,"v":..,"in":..,"out":..}, ...].
    static AnimationCurve FromJson(const nlohmann::json& j);

private:
    std::vector<Keyframe> m_keys;  // sorted by time
};

}  // namespace engine
