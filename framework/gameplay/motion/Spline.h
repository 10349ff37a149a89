#pragma once
// A piecewise cubic Bézier path on a scene object: anchor, handle, handle, anchor, … (3k + 1 points
// for k curves) in the object's local space, a handle constraint per anchor, an optional loop, and
// optional evaluation by arc length so equal steps of t cover equal distances.
//
//   spline->SetPoints({{0,0,0}, {1,2,0}, {3,2,0}, {4,0,0}});
//   glm::vec3 p = spline->GetWorldPoint(0.5f);
//
// The whole-path parameter t runs 0 (first anchor) .. 1 (last anchor); outside it clamps.
// A spline always holds a valid point list: lists that are not 3k + 1 points (k ≥ 1) are refused.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace OVGameplay {

// Which of a transform's own axes serves as "up" when turning something along a path.
enum class PathUp : int32_t { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };
glm::vec3 PathUpAxis(const engine::Transform& transform, PathUp direction);

class Spline : public engine::Component {
public:
    enum class BezierControlPointMode : int32_t { Free = 0, Aligned = 1, Mirrored = 2 };

    bool m_distributedEvaluation = false;  // t is a fraction of the length
    bool m_isInWorldSpace = false;         // GetPoint answers, and SetControlPoint takes, world points
    // Authoring display.
    bool m_showDirection = false;
    bool m_renderWhenNotSelected = false;
    glm::vec4 m_directionColour{0.f, 1.f, 0.f, 1.f};
    int32_t m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;

    Spline();
    void OnCreate() override;

    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    int CurveCount() const { return (ControlPointCount() - 1) / 3; }
    bool Loop() const { return m_loop; }
    // Closing: the last mode becomes the first, and the last anchor moves onto the first.
    void SetLoop(bool loop);
    const std::vector<glm::vec3>& Points() const { return m_points; }
    // False, with an error in the log and nothing changed, unless 3k + 1 points with k ≥ 1.
    // Modes stay when the count is the same, else every anchor is Free.
    bool SetPoints(std::vector<glm::vec3> points);
    const std::vector<BezierControlPointMode>& Modes() const { return m_modes; }

    // Local, or world with m_isInWorldSpace; by length with m_distributedEvaluation.
    glm::vec3 GetPoint(float t) const;
    glm::vec3 GetPointInternal(float t, bool distributedEvaluation) const;
    // The path's derivative at t (no distribution), in the same space as GetPoint.
    glm::vec3 GetVelocity(float t) const;
    // Always in world space, whatever m_isInWorldSpace says.
    glm::vec3 GetWorldPoint(float t) const;
    glm::vec3 GetWorldVelocity(float t) const;

    // Indexes outside the list throw std::out_of_range.
    glm::vec3 GetControlPoint(int index) const { return m_points.at(Checked(index)); }
    // Moving an anchor carries its handles along; the constraint of its mode is then enforced.
    void SetControlPoint(int index, glm::vec3 point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);
    // Splits curve `point` − 1 at the middle of its anchors with a new Free anchor (handles one
    // unit along x). Nothing happens for point ≤ 0 or past the last curve.
    void AddPointAtIndex(int point);
    void InitSpline();  // the Reset points when there are none
    void Reset();       // one straight curve (1,0,0) … (4,0,0), both anchors Free

    // Sum of chords between start and end (each clamped to 0..1, either order), in local units.
    float GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const;
    // The sampled world point nearest `worldPos` (t = 0, step, 2·step … below 1; the first of equals).
    glm::vec3 FindClosestPoint(glm::vec3 worldPos, float& normalizedT, float accuracy) const;
    static float AccuracyToStepSize(float accuracy);  // 0.2 for ≤ 0, else 1/accuracy in 0.001..0.2

    static glm::vec3 GetPoint(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t);
    static glm::vec3 GetFirstDerivative(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t);  // t not clamped
    static glm::vec3 GetPoint(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t);
    static glm::vec3 GetFirstDerivative(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t);

    void EnforceMode(int index);
    // Each curve's share of the length, summing to 1 (equal shares for a path of no length).
    // Recomputed whenever the points change.
    void CalculateDistribution() const;
    const std::vector<float>& SegmentDistribution() const;

    bool ShowDirection() const { return m_showDirection; }
    bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }
    glm::vec4 GetDirectionColour() const { return m_directionColour; }
    float GetDirectionScale() const { return m_directionScale; }
    int32_t GetDirectionStepSize() const { return m_stepsPerCurve; }
    bool IsInWorldSpace() const { return m_isInWorldSpace; }

private:
    size_t Checked(int index) const;
    void SetLocalControlPoint(int index, glm::vec3 point);
    // The curve at whole-path parameter u: its first point index and local parameter.
    void Select(float u, int& first, float& local) const;
    float ToCurveParameter(float t) const;  // length fraction → whole-path parameter
    glm::vec3 LocalDerivative(float t) const;
    void Changed() { m_distributionStale = true; }

    std::vector<glm::vec3> m_points;
    std::vector<BezierControlPointMode> m_modes;
    bool m_loop = false;
    mutable std::vector<float> m_segmentDistribution;
    mutable bool m_distributionStale = true;
};

}  // namespace OVGameplay
