/*
 * Turns a spline into visible content in two ways: a line renderer fed with sampled world points,
 * and template copies set at even steps of t. Both do their setup in OnStart and stop with a
 * logged error when no spline is set. The drawer keeps a reference to its line, which the fixed
 * update uses to resample the path.
 */
#include "framework/gameplay/motion/SplineDrawer.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace OVGameplay {

void SplineDrawer::OnStart() {
    if (!m_spline) {
        engine::Log::Error("Spline is null", &Owner());
        return;
    }
    // A line made from a template keeps its own material and widths; the fields below style only
    // the plain line.
    if (!m_lineTemplate.empty()) {
        if (engine::SceneObject* line = GetRuntime().Instantiate(m_lineTemplate, &GetTransform()))
            m_lr = engine::Ref<engine::LineRenderer>(line->GetComponent<engine::LineRenderer>());
        if (m_lr) AddPointsSpline();
        return;
    }
    engine::SceneObject* line = GetRuntime().CreateObject("LineRender", &GetTransform());
    auto* lr = line->AddComponent<engine::LineRenderer>();
    m_lr = engine::Ref<engine::LineRenderer>(lr);
    AddPointsSpline();
    if (m_lineMat) lr->m_material = m_lineMat;
    lr->m_widthMultiplier = 1.f;
    lr->m_widthCurve = m_lineCurve;
}

void SplineDrawer::OnFixedUpdate() {
    if (m_updateInRealtime && m_spline && m_lr) AddPointsSpline();
}

void SplineDrawer::AddPointsSpline() {
    engine::LineRenderer* lr = m_lr.Get();
    lr->m_useWorldSpace = true;
    lr->m_positions.clear();
    // The default 100 gives k = 0..100, so 101 points ending exactly at t = 1. A fractional 2.5
    // gives t = 0, 0.4, 0.8 and stops short of the end.
    for (int k = 0; static_cast<float>(k) <= m_accuracy; ++k) lr->m_positions.push_back(m_spline->GetWorldPoint(static_cast<float>(k) / m_accuracy));
}

void SplinePlacer::OnStart() {
    if (!m_spline) {
        engine::Log::Error("Spline is null", &Owner());
        return;
    }
    if (m_objectToSpawn.empty()) {
        engine::Log::Error("Object to spawn on spline is null", &Owner());
        return;
    }
    const glm::vec3 up = PathUpAxis(GetTransform(), m_rotationDirection);
    // A density of 2.5 places three copies, at t = 0, 0.4 and 0.8; zero or less places none.
    for (int k = 0; static_cast<float>(k) < m_density; ++k) {
        const float t = static_cast<float>(k) / m_density;
        engine::SceneObject* copy = GetRuntime().Instantiate(m_objectToSpawn, &GetTransform());
        if (!copy) return;  // the runtime logged the unknown template
        engine::Transform& c = copy->GetTransform();
        c.SetPosition(m_spline->GetWorldPoint(t));
        c.SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        // Faces along the path from where the copy stands (handles on their anchor give no direction).
        const glm::vec3 direction = m_spline->GetWorldVelocity(t);
        if (m_faceDirection && glm::dot(direction, direction) > 0.f) c.LookAt(c.Position() + direction, up);
    }
}

}  // namespace OVGameplay
