/*
 * Holds a float curve as time-sorted keys with explicit tangents and evaluates it as a cubic
 * between neighbours. The factories, AddKey and FromJson differ only in how they obtain keys and
 * tangents; Evaluate then treats them alike and depends on the order they maintain.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    std::sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the chord's slope the cubic becomes a straight line: (0, 0) to
    // (2, 4) has slope 2 and gives 2 at time 1. Equal times get slope 0 instead of a division by
    // zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Zero tangents give a slow start and end: a quarter of the way along, the value has covered
    // about 0.156 of the distance.
    return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

void AnimationCurve::AddKey(Keyframe key) {
    // A key whose time is already present goes after the existing ones, without replacing them.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    m_keys.insert(it, key);
}

float AnimationCurve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.f;
    if (t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. Only the tangents
    // facing the segment count: a's outgoing and b's incoming.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j) {
    std::vector<Keyframe> keys;
    if (!j.is_array()) return {};
    bool pairs = false;
    for (const auto& k : j) {
        // Entries that are neither a numeric pair nor an object are skipped, and a value that is
        // not an array gives an empty curve.
        if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number()) {
            keys.push_back({k[0].get<float>(), k[1].get<float>(), 0.f, 0.f});
            pairs = true;
        } else if (k.is_object()) {
            keys.push_back({k.value("t", 0.f), k.value("v", 0.f), k.value("in", 0.f), k.value("out", 0.f)});
        }
    }
    AnimationCurve c(std::move(keys));
    // Runs after the constructor because neighbours are meaningful only once sorted. A single pair
    // in the list makes this loop replace the tangents of object entries as well. End keys use
    // their one neighbour: (0, 0), (1, 1), (3, 5) get 1, 1.67 and 2.
    if (pairs) {
        // Catmull-Rom style tangents so a list of points gives a smooth curve.
        auto& ks = c.m_keys;
        for (size_t i = 0; i < ks.size(); ++i) {
            size_t p = i == 0 ? i : i - 1, n = i + 1 < ks.size() ? i + 1 : i;
            float dt = ks[n].time - ks[p].time;
            float tangent = dt > 0 ? (ks[n].value - ks[p].value) / dt : 0.f;
            ks[i].inTangent = ks[i].outTangent = tangent;
        }
    }
    return c;
}

}  // namespace engine
