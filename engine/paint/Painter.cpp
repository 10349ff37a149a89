/*
 * Casts the segment between two transforms at the enabled paintable textures on the chosen layers,
 * keeps the hit nearest the start, and lays the brush around it on each of them whose box the
 * sphere reaches.
 */
#include "engine/paint/Painter.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Runtime.h"
#include "engine/paint/PaintableTexture.h"

namespace engine {

namespace {
bool SphereTouchesBox(const glm::vec3& c, float r, const Bounds& b) {
    // Clamping the centre to the box gives the box point nearest to it, which is the centre itself
    // when it lies inside.
    glm::vec3 n = glm::clamp(c, b.Min(), b.Max());
    return glm::dot(n - c, n - c) <= r * r;
}
}  // namespace

void HitBetweenPainter::OnEnable() { ++m_stroke; }

bool HitBetweenPainter::Paint() {
    m_lastHit.reset();
    m_lastChanged = 0;
    Transform* a = m_start.Get();
    Transform* b = m_end.Get();
    SphereBrush* brush = m_brush.Get();
    if (!a || !b || !brush) return false;
    const glm::vec3 pa = a->Position(), pb = b->Position();

    std::vector<PaintableTexture*> targets;
    for (PaintableTexture* p : GetRuntime().FindObjectsOfType<PaintableTexture>())
        if (p->IsActiveAndEnabled() && (m_layers >> (p->Owner().Layer() & 31) & 1u)) targets.push_back(p);

    // Each t measures the same segment, so they compare directly: hits at 0.7 and 0.4 leave 0.4,
    // and infinity left over means a miss.
    float best = INFINITY;
    for (PaintableTexture* p : targets) {
        float t;
        if (p->Raycast(pa, pb, t) && t < best) best = t;
    }
    if (!std::isfinite(best)) return false;
    const glm::vec3 hit = pa + (pb - pa) * best;
    m_lastHit = hit;

    // The sphere paints every paintable it reaches, not only the one the segment met.
    const float radius = brush->Radius();
    for (PaintableTexture* p : targets) {
        if (!SphereTouchesBox(hit, radius, p->WorldBounds())) continue;
        // Goes before PaintSphere, so that a new stroke's undo state holds the pixels without this
        // dab.
        p->BeginStroke(m_stroke);
        m_lastChanged += p->PaintSphere(hit, radius, brush->Color(), brush->SoftEdge());
    }
    return true;
}

void SphereBrush::SetSoftEdge(float share) { m_softEdge = std::clamp(share, 0.f, 0.9f); }

}  // namespace engine
