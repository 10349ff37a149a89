/*
 * Stores a path of joined cubic Bézier curves, evaluates it, keeps its handles consistent under
 * editing and measures its length. Points are kept in local space as 3k + 1 values: every third
 * one is an anchor shared by the curves on either side, the others are handles, and each anchor
 * has one entry in m_modes. A path parameter in 0..1 goes through Select to a curve and a position
 * on it, if wanted after ToCurveParameter has spread it by length. That step reads cached length
 * shares, which are rebuilt on demand when m_distributionStale is set.
 */
#include "framework/gameplay/motion/Spline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace OVGameplay {

glm::vec3 PathUpAxis(const engine::Transform& transform, PathUp direction) {
    switch (direction) {
        case PathUp::DOWN: return -transform.Up();
        case PathUp::FORWARD: return transform.Forward();
        case PathUp::BACKWARD: return -transform.Forward();
        case PathUp::LEFT: return -transform.Right();
        case PathUp::RIGHT: return transform.Right();
        // Values outside the enum also end up here.
        case PathUp::UP:
        default: return transform.Up();
    }
}

Spline::Spline() { Reset(); }

void Spline::OnCreate() {
    // Has to come first, because the length shares are computed from the points.
    InitSpline();
    CalculateDistribution();
}

void Spline::InitSpline() {
    if (m_points.empty()) Reset();
}

void Spline::Reset() {
    m_points = {{1.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, {4.f, 0.f, 0.f}};
    // One mode per anchor: four points make one curve with two anchors.
    m_modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
    Changed();
}

bool Spline::SetPoints(std::vector<glm::vec3> points) {
    const size_t n = points.size();
    // Seven points pass, as two curves with three anchors; six do not. A refused list leaves
    // points and modes untouched.
    if (n < 4 || (n - 1) % 3 != 0) {
        engine::Log::Error("Spline: " + std::to_string(n) + " points is not a path (3k + 1 points, k ≥ 1); kept the old ones",
                           &Owner());
        return false;
    }
    // With an unchanged count the anchors keep their modes; otherwise all of them go back to Free.
    if (n != m_points.size()) m_modes.assign((n - 1) / 3 + 1, BezierControlPointMode::Free);
    m_points = std::move(points);
    Changed();
    return true;
}

size_t Spline::Checked(int index) const {
    // Tested while still signed, since a negative index would turn into a huge size_t.
    if (index < 0 || index >= ControlPointCount())
        throw std::out_of_range("Spline: control point " + std::to_string(index) + " of " + std::to_string(ControlPointCount()));
    return static_cast<size_t>(index);
}

void Spline::SetLoop(bool loop) {
    // Set before the point is written again below, because SetLocalControlPoint copies point 0
    // onto the last point only when the loop flag is on. The delta there is zero, so the handles
    // are not dragged along.
    m_loop = loop;
    if (loop) {
        m_modes.back() = m_modes.front();
        // Re-set in local space: point 0 is stored local whatever the world-space flag says.
        SetLocalControlPoint(0, m_points.front());
    }
    Changed();
}

// --- evaluation

glm::vec3 Spline::GetPoint(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float s = 1.f - t;
    return s * s * p0 + 2.f * s * t * p1 + t * t * p2;
}

glm::vec3 Spline::GetFirstDerivative(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, float t) {
    return 2.f * (1.f - t) * (p1 - p0) + 2.f * t * (p2 - p1);
}

glm::vec3 Spline::GetPoint(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float s = 1.f - t;
    // The weights add up to 1 for any t; at 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return s * s * s * p0 + 3.f * s * s * t * p1 + 3.f * s * t * t * p2 + t * t * t * p3;
}

glm::vec3 Spline::GetFirstDerivative(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    t = std::clamp(t, 0.f, 1.f);
    const float s = 1.f - t;
    // The rate is per unit of this curve's own t, not of the parameter of the whole path.
    return 3.f * s * s * (p1 - p0) + 6.f * s * t * (p2 - p1) + 3.f * t * t * (p3 - p2);
}

void Spline::Select(float u, int& first, float& local) const {
    const int n = CurveCount();
    // The end of the path belongs to the last curve at local 1; scaling it would point to a curve
    // past the last.
    if (u >= 1.f) {
        first = 3 * (n - 1);
        local = 1.f;
        return;
    }
    const float scaled = std::clamp(u, 0.f, 1.f) * static_cast<float>(n);
    const int curve = std::min(static_cast<int>(scaled), n - 1);  // u·n can round up to n just below 1
    // Neighbouring curves share an anchor, so each starts three points after the one before. With
    // three curves, u = 0.5 scales to 1.5, which is curve 1, first point 3, local 0.5.
    first = 3 * curve;
    local = scaled - static_cast<float>(curve);
}

// Turns a share of the path's length into the parameter Select expects, where each curve takes an
// equal part. With shares 0.75 and 0.25, t = 0.375 is halfway along curve 0 and gives 0.25. This
// evens out the pace between curves, not within one.
float Spline::ToCurveParameter(float t) const {
    if (t >= 1.f) return 1.f;
    if (t <= 0.f) return 0.f;
    const std::vector<float>& shares = SegmentDistribution();
    const float n = static_cast<float>(shares.size());
    float before = 0.f;
    for (size_t i = 0; i < shares.size(); ++i) {
        const float d = shares[i];
        if (d <= 0.f) continue;  // a curve of no length takes no part of t
        if (t <= before + d) return (static_cast<float>(i) + (t - before) / d) / n;
        before += d;
    }
    return 1.f;  // rounding left t past the last share
}

glm::vec3 Spline::GetPointInternal(float t, bool distributedEvaluation) const {
    int first = 0;
    float local = 0.f;
    Select(distributedEvaluation ? ToCurveParameter(t) : t, first, local);
    const auto i = static_cast<size_t>(first);
    return GetPoint(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], local);
}

glm::vec3 Spline::GetPoint(float t) const {
    const glm::vec3 p = GetPointInternal(t, m_distributedEvaluation);
    return m_isInWorldSpace ? GetTransform().TransformPoint(p) : p;
}

glm::vec3 Spline::LocalDerivative(float t) const {
    int first = 0;
    float local = 0.f;
    Select(t, first, local);
    const auto i = static_cast<size_t>(first);
    return GetFirstDerivative(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], local);
}

glm::vec3 Spline::GetVelocity(float t) const { return m_isInWorldSpace ? GetWorldVelocity(t) : LocalDerivative(t); }

glm::vec3 Spline::GetWorldPoint(float t) const {
    // Reads the local point directly, because GetPoint may already have applied the transform.
    const glm::vec3 p = GetPointInternal(t, m_distributedEvaluation);
    return GetTransform().TransformPoint(p);
}

glm::vec3 Spline::GetWorldVelocity(float t) const {
    // With w = 0 the translation drops out, while rotation and scale still act, so the length
    // follows the object's scale.
    return glm::vec3(GetTransform().LocalToWorldMatrix() * glm::vec4(LocalDerivative(t), 0.f));
}

// --- editing

void Spline::SetControlPoint(int index, glm::vec3 point) {
    // Called only for its exception, so that a bad index fails before anything else is done.
    Checked(index);
    if (m_isInWorldSpace) point = GetTransform().InverseTransformPoint(point);
    SetLocalControlPoint(index, point);
}

void Spline::SetLocalControlPoint(int index, glm::vec3 point) {
    const size_t i = Checked(index);
    const size_t count = m_points.size();
    // Moving an anchor carries its handles by the same delta, which keeps the shape of the path
    // around it.
    if (i % 3 == 0) {
        const glm::vec3 delta = point - m_points[i];
        // In a loop the first and last points are one anchor, with handles 1 and count - 2. With
        // seven points, moving point 0 shifts 1 and 5 and writes 6.
        if (m_loop) {
            if (i == 0) {
                m_points[1] += delta;
                m_points[count - 2] += delta;
                m_points[count - 1] = point;
            } else if (i == count - 1) {
                m_points[0] = point;
                m_points[1] += delta;
                m_points[i - 1] += delta;
            } else {
                m_points[i - 1] += delta;
                m_points[i + 1] += delta;
            }
        } else {
            if (i > 0) m_points[i - 1] += delta;
            if (i + 1 < count) m_points[i + 1] += delta;
        }
    }
    m_points[i] = point;
    // Runs after the point is stored, because the opposite handle is worked out from the new
    // positions.
    EnforceMode(index);
    Changed();
}

Spline::BezierControlPointMode Spline::GetControlPointMode(int index) const {
    // Adding 1 before dividing groups an anchor with its two handles: indices 2, 3 and 4 give mode
    // 1, while 0 and 1 give mode 0.
    return m_modes.at(static_cast<size_t>((Checked(index) + 1) / 3));
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    const size_t m = (Checked(index) + 1) / 3;
    m_modes.at(m) = mode;
    if (m_loop) {
        // The two ends of a loop are the same anchor, so their modes have to stay equal.
        if (m == 0) m_modes.back() = mode;
        else if (m == m_modes.size() - 1) m_modes.front() = mode;
    }
    EnforceMode(index);
}

void Spline::EnforceMode(int index) {
    const int m = (static_cast<int>(Checked(index)) + 1) / 3;
    const BezierControlPointMode mode = m_modes.at(static_cast<size_t>(m));
    const int last = static_cast<int>(m_modes.size()) - 1;
    // On an open path the end anchors have a single handle, so there is nothing opposite to
    // adjust.
    if (mode == BezierControlPointMode::Free || (!m_loop && (m == 0 || m == last))) return;
    const int count = ControlPointCount();
    const int middle = 3 * m;
    int fixed, enforced;
    // The handle on the edited side stays and the opposite one is moved; for the anchor itself the
    // earlier handle stays. With seven points, index 4 keeps 4 and moves 2. In a loop the
    // neighbours wrap past the shared end point, to count - 2 or 1.
    if (index <= middle) {
        fixed = middle - 1 < 0 ? count - 2 : middle - 1;
        enforced = middle + 1 >= count ? 1 : middle + 1;
    } else {
        fixed = middle + 1 >= count ? 1 : middle + 1;
        enforced = middle - 1 < 0 ? count - 2 : middle - 1;
    }
    const glm::vec3 centre = m_points[static_cast<size_t>(middle)];
    glm::vec3 tangent = centre - m_points[static_cast<size_t>(fixed)];
    if (mode == BezierControlPointMode::Aligned) {
        const float length = glm::length(tangent);
        if (length <= 0.f) return;  // a handle on its anchor gives no direction to align to
        // Aligned keeps the moved handle's own distance from the anchor and changes only its
        // direction. Without this scaling the handle becomes an exact mirror image.
        tangent *= glm::distance(centre, m_points[static_cast<size_t>(enforced)]) / length;
    }
    m_points[static_cast<size_t>(enforced)] = centre + tangent;
    Changed();
}

// The argument counts anchors, and the new one goes between anchors point - 1 and point. Values
// that would put it before the first or after the last anchor are ignored.
void Spline::AddPointAtIndex(int point) {
    if (point <= 0) return;
    const int a = 3 * point;
    if (a >= ControlPointCount()) return;
    const glm::vec3 mid = (m_points[static_cast<size_t>(a - 3)] + m_points[static_cast<size_t>(a)]) * 0.5f;
    const glm::vec3 x(1.f, 0.f, 0.f);
    // Inserted ahead of the old anchor's incoming handle, so both existing handles stay with their
    // anchors. On the default path, point = 1 puts the anchor at x = 2.5 with handles at 1.5 and
    // 3.5.
    m_points.insert(m_points.begin() + (a - 1), {mid - x, mid, mid + x});
    // The new anchor gets its own mode, so the anchors after it keep theirs.
    m_modes.insert(m_modes.begin() + point, BezierControlPointMode::Free);
    EnforceMode(ControlPointCount() - 4);
    if (m_loop) {
        m_points.back() = m_points.front();
        m_modes.back() = m_modes.front();
        EnforceMode(0);
    }
    Changed();
}

// --- length

float Spline::AccuracyToStepSize(float accuracy) {
    if (accuracy <= 0.f) return 0.2f;
    // Accuracy acts as a number of steps per unit: 100 gives 0.01, while 5 or less gives 0.2 and
    // 1000 or more gives 0.001.
    return std::clamp(1.f / accuracy, 0.001f, 0.2f);
}

float Spline::GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy) const {
    const float s = std::max(std::min(startNormalizedT, endNormalizedT), 0.f);
    const float e = std::min(std::max(startNormalizedT, endNormalizedT), 1.f);
    // The bounds may come in either order. An empty range has length 0, and the negated test also
    // catches bounds that are not numbers.
    if (!(e > s)) return 0.f;
    // A whole number of chords: stepping a float parameter stalls when the range is a few ulps wide.
    const int chords = std::max(1, static_cast<int>(std::lround(1.f / AccuracyToStepSize(accuracy))));
    float length = 0.f;
    // Has to use the raw parameter: the distributed one needs the length shares, which are
    // themselves computed from this method. The sum is in local units, without the object's scale.
    glm::vec3 previous = GetPointInternal(s, false);
    for (int k = 1; k <= chords; ++k) {
        // The last chord ends exactly on e, whatever rounding did to the steps before it.
        const float t = k == chords ? e : s + (e - s) * static_cast<float>(k) / static_cast<float>(chords);
        const glm::vec3 p = GetPointInternal(t, false);
        length += glm::distance(previous, p);
        previous = p;
    }
    return length;
}

// Fills the cache although it is const, so an evaluation after an edit can write to the object.
void Spline::CalculateDistribution() const {
    const int n = CurveCount();
    m_segmentDistribution.assign(static_cast<size_t>(n), 0.f);
    float total = 0.f;
    for (int i = 0; i < n; ++i) {
        const float length = GetLengthApproximately(static_cast<float>(i) / static_cast<float>(n),
                                                    static_cast<float>(i + 1) / static_cast<float>(n), 100.f);
        m_segmentDistribution[static_cast<size_t>(i)] = length;
        total += length;
    }
    // Lengths 3 and 1 become shares 0.75 and 0.25. If all points coincide, every curve gets an
    // equal share and nothing is divided by zero.
    for (float& d : m_segmentDistribution) d = total > 0.f ? d / total : 1.f / static_cast<float>(n);
    m_distributionStale = false;
}

const std::vector<float>& Spline::SegmentDistribution() const {
    if (m_distributionStale) CalculateDistribution();
    return m_segmentDistribution;
}

glm::vec3 Spline::FindClosestPoint(glm::vec3 worldPos, float& normalizedT, float accuracy) const {
    // This -1 and the zero vector come back if no sample compares as nearer, as with a position
    // that is not a number.
    normalizedT = -1.f;
    glm::vec3 best(0.f);
    float bestDistance = INFINITY;
    const float step = AccuracyToStepSize(accuracy);
    for (int k = 0;; ++k) {
        // Multiplied out and not accumulated, so rounding errors do not build up over many steps.
        const float t = static_cast<float>(k) * step;
        if (!(t < 1.f)) break;
        const glm::vec3 p = GetWorldPoint(t);
        const glm::vec3 d = p - worldPos;
        // Squared distances order the samples the same way and save the root. On a tie the earlier
        // sample stays, and the precision is that of one step.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = p;
            normalizedT = t;
        }
    }
    return best;
}

}  // namespace OVGameplay
