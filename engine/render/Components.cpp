// Light, sky, line and sprite components: the parts of them that need no GPU.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
// Searches afresh on each call, so enabling or disabling a component takes effect at once. Callers
// must expect null: it comes back with no current runtime, and when nothing of the type is
// enabled. Among several, the order of FindObjectsOfType decides.
template <class T>
T* FirstEnabled() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    for (T* c : rt->FindObjectsOfType<T>())
        if (c->Enabled()) return c;
    return nullptr;
}
}  // namespace

Light* Light::Main() { return FirstEnabled<Light>(); }
glm::vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

SkyGradient* SkyGradient::Main() { return FirstEnabled<SkyGradient>(); }

glm::vec4 SkyGradient::ColorAt(const glm::vec3& direction) const {
    // A zero vector ends up with y = 0 and so the horizon colour, not a division by zero.
    float len = glm::length(direction);
    float y = len > 0.f ? direction.y / len : 0.f;
    // With exponent 2 a height of 0.25 gives t = 0.5, so larger exponents leave the horizon colour
    // sooner. SKY_FS repeats this formula; change both together.
    float t = std::pow(std::min(std::abs(y), 1.f), 1.f / std::max(m_exponent, 0.01f));
    return y >= 0.f ? glm::mix(m_horizonColor, m_topColor, t) : glm::mix(m_horizonColor, m_bottomColor, t);
}

float LineRenderer::WidthAt(float t) const {
    if (m_widthCurve.empty()) return m_widthMultiplier;
    if (t <= m_widthCurve.front().time) return m_widthCurve.front().value * m_widthMultiplier;
    // Keys (0, 1) and (1, 0) with multiplier 0.1 give 0.075 at t = 0.25. Two keys at one time make
    // a step: the earlier holds at that time, the later just after it.
    for (size_t i = 1; i < m_widthCurve.size(); ++i) {
        const CurveKey &a = m_widthCurve[i - 1], &b = m_widthCurve[i];
        if (t <= b.time) {
            float span = b.time - a.time;
            float f = span > 0.f ? (t - a.time) / span : 1.f;
            return (a.value + (b.value - a.value) * f) * m_widthMultiplier;
        }
    }
    return m_widthCurve.back().value * m_widthMultiplier;
}

void LineRenderer::BuildStrip(const glm::vec3& eye, std::vector<LineVertex>& out) const {
    out.clear();
    size_t n = m_positions.size();
    if (n < 2) return;
    std::vector<glm::vec3> pts(n);
    for (size_t i = 0; i < n; ++i) pts[i] = m_useWorldSpace ? m_positions[i] : GetTransform().TransformPoint(m_positions[i]);
    // Distance sets t, not index: points at x = 0, 1 and 4 get t = 0, 0.25 and 1.
    std::vector<float> along(n, 0.f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    float total = along.back();
    for (size_t i = 0; i < n; ++i) {
        // Tangent from the neighbours; the strip's side is across it and across the view.
        glm::vec3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
        glm::vec3 toEye = eye - pts[i];
        glm::vec3 side = glm::cross(tangent, toEye);
        float sl = glm::length(side);
        // No side exists when the line runs straight at the eye or the neighbours coincide.
        side = sl > 1e-6f ? side / sl : glm::vec3(0, 1, 0);
        float t = total > 0.f ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
        float half = WidthAt(t) * 0.5f;
        glm::vec4 color = glm::mix(m_startColor, m_endColor, t);
        out.push_back({pts[i] - side * half, color, t, 0.f});
        out.push_back({pts[i] + side * half, color, t, 1.f});
    }
}

void SpriteRenderer::LocalCorners(glm::vec3 out[4]) const {
    glm::vec2 size(1.f), pivot(0.5f);
    if (m_sprite) {
        // 200 x 100 pixels at 100 per unit make 2 x 1 units.
        size = m_sprite->Size() / std::max(m_sprite->pixelsPerUnit, 1e-6f);
        pivot = m_sprite->pivot;
        if (!m_sprite->texture) size = glm::vec2(1.f);
    }
    glm::vec2 lo = -pivot * size, hi = lo + size;
    out[0] = {lo.x, lo.y, 0.f};
    out[1] = {hi.x, lo.y, 0.f};
    out[2] = {hi.x, hi.y, 0.f};
    out[3] = {lo.x, hi.y, 0.f};
}

}  // namespace engine
