// Splines: evaluation against closed forms (a straight line, a four-arc circle), length and its
// distribution kept fresh through edits, direction, editing rules, and the drawer and placer.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/gameplay/motion/Spline.h"
#include "framework/gameplay/motion/SplineDrawer.h"

using OVGameplay::Spline;
using Mode = Spline::BezierControlPointMode;

namespace {

// A new Spline already holds one curve, with its points at x = 1, 2, 3 and 4. Tests that do not
// call Make work on that one.
struct World {
    engine::LogCapture log;
    engine::Runtime rt;
    Spline* spline = rt.CreateObject("Spline")->AddComponent<Spline>();

    // The check sits in here because SetPoints refuses a bad list by returning false and keeping
    // the old points; the test would otherwise go on with the wrong path.
    Spline* Make(std::vector<glm::vec3> points) {
        EXPECT_TRUE(spline->SetPoints(std::move(points)));
        return spline;
    }
};

// Puts the points on the x axis. The number of values has to be 3n + 1, at least 4: each curve has
// two handles and shares its anchors with its neighbours.
std::vector<glm::vec3> Straight(std::initializer_list<float> xs) {
    std::vector<glm::vec3> points;
    for (float x : xs) points.push_back({x, 0.f, 0.f});
    return points;
}

// Four quarter arcs of radius r in the x-y plane, anchors on the axes, handles at the standard
// 4/3·(√2 − 1) of the radius: within 0.03 % of the circle everywhere.
constexpr float K = 0.5522847f;
// Each arc adds its start anchor and two handles, and the first anchor is repeated at the end: 4 ·
// 3 + 1 = 13 points. For r = 2 the first arc is (2, 0), (2, 1.105), (1.105, 2), (0, 2), the
// handles leaving along the tangent at one end and arriving along it at the other.
std::vector<glm::vec3> Circle(float r) {
    std::vector<glm::vec3> p;
    const glm::vec3 anchors[4] = {{r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, -r, 0}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 a = anchors[i], b = anchors[(i + 1) % 4];
        const glm::vec3 ta(-a.y, a.x, 0.f), tb(-b.y, b.x, 0.f);  // anticlockwise tangents, length r
        p.push_back(a);
        p.push_back(a + K * ta);
        p.push_back(b - K * tb);
    }
    p.push_back(anchors[0]);
    return p;
}

// Uses less-or-equal so that a tolerance of 0 can pass and then asks for the exact point. A nan in
// any coordinate makes the distance nan, which fails the comparison.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_LE(glm::distance(actual, expected), tolerance) << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

}  // namespace

TEST(Spline, AStraightLineIsUniformInT) {
    World w;
    // Evenly spaced control points make the cubic exactly p(t) = 3t along x with p'(t) = 3.
    w.Make(Straight({0, 1, 2, 3}));
    for (float t : {0.f, 0.1f, 0.25f, 0.5f, 0.8f, 1.f}) {
        ExpectNear(w.spline->GetPoint(t), {3.f * t, 0, 0}, 1e-5f, "point at " + std::to_string(t));
        ExpectNear(w.spline->GetVelocity(t), {3, 0, 0}, 1e-5f, "velocity at " + std::to_string(t));
    }
    // A t outside 0..1 gives the end point itself, not a continuation of the curve, which is why
    // the tolerance can be 0.
    ExpectNear(w.spline->GetPoint(5.f), {3, 0, 0}, 0.f, "past the end");
    ExpectNear(w.spline->GetPoint(-1.f), {0, 0, 0}, 0.f, "before the start");
    EXPECT_NEAR(w.spline->GetLengthApproximately(0, 1, 100), 3.f, 1e-4f);
    EXPECT_NEAR(w.spline->GetLengthApproximately(1, 0.5f, 100), 1.5f, 1e-4f) << "either order";
    EXPECT_NEAR(w.spline->GetLengthApproximately(-3, 7, 100), 3.f, 1e-4f) << "clamped to 0..1";

    w.spline->Reset();
    EXPECT_EQ(w.spline->CurveCount(), 1);
    // Reset brings back the points 1, 2, 3 and 4, so the middle is at 2.5.
    ExpectNear(w.spline->GetPoint(0.5f), {2.5f, 0, 0}, 1e-6f, "after Reset");
}

TEST(Spline, AFourArcLoopFollowsTheCircle) {
    World w;
    const float r = 2.f;
    w.Make(Circle(r));
    // The last anchor already lies on the first, so closing the loop does not bend the path.
    w.spline->SetLoop(true);
    EXPECT_EQ(w.spline->CurveCount(), 4);
    for (int k = 0; k <= 400; ++k) {
        const float t = static_cast<float>(k) / 400.f;
        const glm::vec3 p = w.spline->GetPoint(t), v = w.spline->GetVelocity(t);
        EXPECT_NEAR(glm::length(p), r, 3e-4f * r + 1e-5f) << t;
        EXPECT_NEAR(glm::dot(glm::normalize(p), glm::normalize(v)), 0.f, 2e-3f) << "tangent at " << t;
        // This is the z part of the cross product of position and velocity; it is positive exactly
        // when the motion turns anticlockwise about the origin.
        EXPECT_GT(p.x * v.y - p.y * v.x, 0.f) << "anticlockwise at " << t;
    }
    // Without distribution each of the four curves takes an equal quarter of t, so the multiples
    // of 0.25 land on the anchors.
    ExpectNear(w.spline->GetPoint(0.25f), {0, r, 0}, 1e-5f, "quarter");
    ExpectNear(w.spline->GetPoint(0.5f), {-r, 0, 0}, 1e-5f, "half");
    EXPECT_NEAR(w.spline->GetLengthApproximately(0, 1, 1000), 2.f * 3.1415927f * r, 2e-3f * r);

    // By length, t is the fraction of the turn: 0.125 is the 45° point.
    w.spline->m_distributedEvaluation = true;
    const float c = r / std::sqrt(2.f);
    ExpectNear(w.spline->GetPoint(0.125f), {c, c, 0}, 2e-3f, "distributed 45°");
    // A t just under 1 has to stay in the last curve although the summed shares carry rounding
    // errors; running past them would show as a jump away from the end.
    ExpectNear(w.spline->GetPoint(0.999999f), {r, 0, 0}, 1e-3f, "distributed end, no jump");
}

TEST(Spline, DistributionSpreadsTByLength) {
    World w;
    w.Make(Straight({0, 1.f / 3, 2.f / 3, 1, 2, 3, 4}));  // curves of length 1 and 3
    // Two curves take half of t each, so 0.25 is the middle of the first one, at x = 0.5, however
    // short that curve is.
    ExpectNear(w.spline->GetPoint(0.25f), {0.5f, 0, 0}, 1e-5f, "plain: middle of the first curve");
    w.spline->m_distributedEvaluation = true;
    // The whole path is 4 long, and a quarter of that is 1, exactly where the first curve ends.
    ExpectNear(w.spline->GetPoint(0.25f), {1, 0, 0}, 1e-3f, "by length: the second anchor");
    const std::vector<float>& shares = w.spline->SegmentDistribution();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_NEAR(shares[0], 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(shares[0] + shares[1], 1.f);
}

TEST(Spline, DistributionFollowsEveryEdit) {
    World w;
    w.Make(Straight({0, 1, 2, 3, 4, 5, 6}));
    w.spline->m_distributedEvaluation = true;
    ExpectNear(w.spline->GetPoint(0.5f), {3, 0, 0}, 1e-3f, "before");
    // The last curve stretches to 3..30 (evenly spaced again): half the length is now at x = 15.
    w.spline->SetControlPoint(6, {30, 0, 0});
    // The end anchor was moved first because it takes its handle, point 5, along with it. Setting
    // the handles afterwards puts them at their thirds; in the other order the anchor would drag
    // point 5 away again.
    w.spline->SetControlPoint(4, {12, 0, 0});
    w.spline->SetControlPoint(5, {21, 0, 0});
    // The path now runs evenly from 0 to 30, in curves of length 3 and 27. Shares left over from
    // before the edits would still say one half each and put this point at x = 3.
    EXPECT_NEAR(w.spline->GetPoint(0.5f).x, 15.f, 0.01f);
    // One more curve: one more share, still summing to 1.
    w.spline->AddPointAtIndex(2);
    const std::vector<float>& shares = w.spline->SegmentDistribution();
    ASSERT_EQ(static_cast<int>(shares.size()), w.spline->CurveCount());
    EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.f), 1.f, 1e-5f);
    for (float t : {0.f, 0.3f, 0.9f, 0.9999f, 1.f}) EXPECT_TRUE(std::isfinite(w.spline->GetPoint(t).x)) << t;
}

TEST(Spline, PathsWithoutLengthEvaluateWithoutNaN) {
    World w;
    // Every share would be 0 ÷ 0: each curve gets an equal one instead.
    w.Make(std::vector<glm::vec3>(7, glm::vec3(0.f)));
    w.spline->m_distributedEvaluation = true;
    for (float t : {0.f, 0.5f, 1.f}) ExpectNear(w.spline->GetPoint(t), {0, 0, 0}, 0.f, "a point, t " + std::to_string(t));
    EXPECT_EQ(w.spline->SegmentDistribution(), (std::vector<float>{0.5f, 0.5f}));

    // A first curve of no length takes no part of t.
    w.Make({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    ExpectNear(w.spline->GetPoint(0.f), {0, 0, 0}, 0.f, "start");
    // The second curve has all of the length and so all of t: half of it is x = 1.5. With equal
    // shares t = 0.5 would still sit at 0.
    ExpectNear(w.spline->GetPoint(0.5f), {1.5f, 0, 0}, 1e-3f, "half the length");
}

TEST(Spline, LengthOverAHairWideRangeEnds) {
    // A float parameter stepping by (e − s)/1000 would never pass e here.
    World w;
    w.Make(Straight({0, 1, 2, 3}));
    // e is the very next float after 0.5, about 6e-8 further on. A thousandth of that is too small
    // to change a float near 0.5 when added to it.
    const float s = 0.5f, e = std::nextafter(0.5f, 1.f);
    const float length = w.spline->GetLengthApproximately(s, e, 1000);
    EXPECT_GE(length, 0.f);
    // The true length is about 3 · 6e-8, so the limit leaves room for rounding but not for a whole
    // extra step.
    EXPECT_LT(length, 1e-5f);
    EXPECT_EQ(w.spline->GetLengthApproximately(0.5f, 0.5f, 100), 0.f);
}

TEST(Spline, VelocityIsTheDerivativeWhereverTheObjectIs) {
    World w;
    w.spline->GetTransform().SetPosition({100, 0, 0});
    // The object stands 100 units away, so a velocity that picked up its position would be far
    // from 3.
    ExpectNear(w.spline->GetVelocity(0.5f), {3, 0, 0}, 1e-5f, "local");
    // In world space it turns with the object, as the points do.
    w.spline->GetTransform().SetLocalEulerAngles({0, 90, 0});
    w.spline->m_isInWorldSpace = true;
    const glm::vec3 v = w.spline->GetVelocity(0.5f);
    // The difference of two points close to t = 0.5 gives the direction of travel independently of
    // GetVelocity. Only the directions are compared, since the length of this difference depends
    // on the gap of 0.02.
    const glm::vec3 ahead = w.spline->GetPoint(0.51f) - w.spline->GetPoint(0.49f);
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(ahead)), 0.9999f);
    ExpectNear(w.spline->GetWorldVelocity(0.5f), v, 1e-4f, "world velocity");
}

TEST(Spline, RefusesPointListsThatAreNotWholeCurves) {
    World w;
    const std::vector<glm::vec3> before = w.spline->Points();
    // A path needs 3n + 1 points with at least one curve: 4, 7, 10 and so on. 1 fits the formula
    // with n = 0 but has no curve, so it is refused like the rest.
    for (size_t n : {0u, 1u, 2u, 3u, 5u, 6u, 8u}) {
        EXPECT_FALSE(w.spline->SetPoints(std::vector<glm::vec3>(n, glm::vec3(1)))) << n;
        EXPECT_EQ(w.spline->Points(), before) << n;
    }
    // One error for each refused list, and none from anything else.
    EXPECT_EQ(w.log.Count(engine::LogLevel::Error), 7);
    EXPECT_TRUE(w.log.Contains("5 points is not a path"));
    EXPECT_EQ(w.spline->CurveCount(), 1);
    // The refused lists have left the four points of the new spline in place, so 4 is the first
    // index past the end.
    EXPECT_THROW(w.spline->GetControlPoint(4), std::out_of_range);
    EXPECT_THROW(w.spline->SetControlPoint(-1, {}), std::out_of_range);
    EXPECT_THROW(w.spline->SetControlPointMode(9, Mode::Free), std::out_of_range);
}

TEST(Spline, MovingAnAnchorCarriesItsHandlesAndModesConstrainThem) {
    World w;
    w.Make(Straight({0, 1, 2, 3, 4, 5, 6}));
    w.spline->SetControlPoint(3, {3, 2, 0});
    ExpectNear(w.spline->GetControlPoint(2), {2, 2, 0}, 0.f, "handle before");
    ExpectNear(w.spline->GetControlPoint(4), {4, 2, 0}, 0.f, "handle after");

    struct Case {
        Mode mode;
        glm::vec3 enforced;
    } cases[] = {{Mode::Mirrored, {4, 2, 0}}, {Mode::Aligned, {}}, {Mode::Free, {5, 4, 0}}};
    for (const Case& c : cases) {
        World w;
        w.Make(Straight({0, 1, 2, 3, 4, 5, 6}));
        w.spline->SetControlPoint(3, {3, 2, 0});  // drags 2 and 4 up by 2: the fixed handle is 1 unit before
        w.spline->SetControlPoint(4, {5, 4, 0});  // the enforced handle, 2·√2 from its anchor
        // A mode belongs to an anchor and its two handles, and index 2 is the handle before anchor
        // 3. Point 2 stays fixed and point 4 is adjusted: mirrored gives (3, 2) + (1, 0) = (4, 2),
        // while aligned keeps that direction but also point 4's own distance of √8.
        w.spline->SetControlPointMode(2, c.mode);
        const glm::vec3 e = w.spline->GetControlPoint(4);
        // The aligned case is checked by length and direction, so the enforced entry in its row is
        // not read.
        if (c.mode == Mode::Aligned) {
            EXPECT_NEAR(glm::distance(e, glm::vec3(3, 2, 0)), std::sqrt(8.f), 1e-5f) << "keeps its own length";
            ExpectNear(glm::normalize(e - glm::vec3(3, 2, 0)), {1, 0, 0}, 1e-5f, "aligned");
        } else {
            ExpectNear(e, c.enforced, 1e-5f, "mode " + std::to_string(static_cast<int>(c.mode)));
        }
    }
    // A handle lying on its anchor gives no direction: the aligned handle stays where it is.
    w.Make(Straight({0, 1, 2, 3, 4, 5, 6}));
    // Point 2 now lies on anchor 3, both at x = 3. The direction between them has length zero, and
    // normalising it would divide by zero and spread nan into point 4.
    w.Make(Straight({0, 1, 3, 3, 4, 5, 6}));
    w.spline->SetControlPointMode(3, Mode::Aligned);
    ExpectNear(w.spline->GetControlPoint(4), {4, 0, 0}, 0.f, "zero tangent");
}

TEST(Spline, AddingAnAnchorSplitsTheCurveAndKeepsTheOtherModes) {
    World w;
    // With a single curve, 1 is the only index that lies between two anchors; the three calls here
    // must change nothing.
    w.spline->AddPointAtIndex(0);
    w.spline->AddPointAtIndex(-2);
    w.spline->AddPointAtIndex(2);
    EXPECT_EQ(w.spline->ControlPointCount(), 4) << "nothing for 0, negatives or past the end";
    w.spline->AddPointAtIndex(1);
    EXPECT_EQ(w.spline->ControlPointCount(), 7);
    // The curve runs from 1 to 4, so the new anchor comes at 2.5 and its handles one unit to
    // either side.
    ExpectNear(w.spline->GetControlPoint(3), {2.5f, 0, 0}, 0.f, "the new anchor at the middle");
    ExpectNear(w.spline->GetControlPoint(2), {1.5f, 0, 0}, 0.f, "its handle before");
    ExpectNear(w.spline->GetControlPoint(4), {3.5f, 0, 0}, 0.f, "its handle after");

    w.Make(Straight({0, 1, 2, 3, 4, 5, 6}));
    w.spline->SetControlPointMode(3, Mode::Mirrored);
    w.spline->SetControlPointMode(6, Mode::Aligned);
    w.spline->AddPointAtIndex(1);
    // There is one mode for each anchor. The new anchor takes place 1 as Free, and the modes
    // behind it have to move up by one with their anchors; otherwise Mirrored would now apply to
    // the new point.
    EXPECT_EQ(w.spline->Modes(), (std::vector<Mode>{Mode::Free, Mode::Free, Mode::Mirrored, Mode::Aligned}));
}

TEST(Spline, ClosingAWorldSpaceLoopLeavesTheFirstAnchorWhereItIs) {
    World w;
    w.spline->GetTransform().SetPosition({10, 0, 0});
    w.spline->m_isInWorldSpace = true;
    w.Make({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {3, -1, 0}, {1, -1, 0}, {1, 0, 0}});
    // Control points are stored in local space even when the spline evaluates in world space.
    // Closing the loop has to copy the first anchor as stored; a copy taken in world space would
    // put x at 10, and evaluating it would add the object's position a second time.
    w.spline->SetLoop(true);
    ExpectNear(w.spline->GetControlPoint(0), {0, 0, 0}, 0.f, "first anchor, local");
    ExpectNear(w.spline->GetControlPoint(6), {0, 0, 0}, 0.f, "last anchor joins it");
    ExpectNear(w.spline->GetPoint(0.f), {10, 0, 0}, 1e-5f, "in the world");
}

TEST(Spline, StepSizesAndClosestPoints) {
    struct Case {
        float accuracy, step;
    } cases[] = {{100, 0.01f}, {2, 0.2f}, {0, 0.2f}, {-5, 0.2f}, {10000, 0.001f}};
    // The step is 1 divided by the accuracy, held between 0.001 and 0.2: 100 gives 0.01, 2 would
    // give 0.5 and is cut to 0.2, and 10000 would give 0.0001 and is raised to 0.001. Zero and
    // negative values also get 0.2, so a loop over t still moves forward.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(c.accuracy), c.step) << c.accuracy;

    World w;
    w.spline->GetTransform().SetPosition({0, 5, 0});  // not world-space: the points move with the object
    w.Make(Straight({0, 1, 2, 3}));
    float t = 0.f;
    // Both the point asked for and the result are in world space, hence y = 5, while t is returned
    // through the reference.
    ExpectNear(w.spline->FindClosestPoint({1.5f, 9, 0}, t, 100), {1.5f, 5, 0}, 1e-4f, "nearest");
    EXPECT_NEAR(t, 0.5f, 1e-5f);
    w.spline->FindClosestPoint({50, 5, 0}, t, 10);
    // An accuracy of 10 samples t at 0, 0.1 and so on up to 0.9, so even a point far beyond the
    // end gets the last sample.
    EXPECT_NEAR(t, 0.9f, 1e-5f) << "t = 1 is never sampled";
}

TEST(SplineTools, TheDrawerDrawsAndThePlacerPlacesAlongThePath) {
    World w;
    w.Make(Straight({0, 1, 2, 3}));
    w.spline->GetTransform().SetPosition({0, 1, 0});
    // The placer asks for its object by this name, so the template has to be registered before the
    // first step.
    w.rt.RegisterTemplate("Marker", [](engine::Runtime& rt) { return rt.CreateObject("Marker"); });

    auto* drawer = w.rt.CreateObject("Drawer")->AddComponent<OVGameplay::SplineDrawer>();
    drawer->m_spline = engine::Ref<Spline>(w.spline);
    drawer->m_updateInRealtime = true;
    auto* placer = w.rt.CreateObject("Placer")->AddComponent<OVGameplay::SplinePlacer>();
    placer->m_spline = engine::Ref<Spline>(w.spline);
    placer->m_objectToSpawn = "Marker";
    // The density works as an accuracy: 1 / 2.5 is a step of 0.4, which gives copies at t = 0, 0.4
    // and 0.8, or x = 0, 1.2 and 2.4.
    placer->m_density = 2.5f;
    placer->m_faceDirection = true;
    w.rt.Step();

    ASSERT_NE(drawer->LineRender(), nullptr);
    const auto& line = drawer->LineRender()->m_positions;
    // A hundred steps along the path with both ends included make 101 points.
    ASSERT_EQ(line.size(), 101u);
    ExpectNear(line.front(), {0, 1, 0}, 1e-5f, "line start");
    ExpectNear(line.back(), {3, 1, 0}, 1e-5f, "line end");
    w.spline->SetControlPoint(3, {3, 4, 0});
    w.rt.RunFrames(3);
    // The control point is local, and the object stands at y = 1, so the line has to end at 4 + 1
    // = 5.
    ExpectNear(drawer->LineRender()->m_positions.back(), {3, 5, 0}, 1e-5f, "redrawn in real time");

    const auto& copies = placer->GetTransform().Children();
    ASSERT_EQ(copies.size(), 3u) << "t = 0, 0.4, 0.8";
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_NEAR(copies[i]->Position().x, 1.2f * static_cast<float>(i), 1e-4f) << i;
        // The copies were placed in the first frame, while the path was still straight. The later
        // edit does not turn them, so they still face along x.
        EXPECT_GT(copies[i]->Forward().x, 0.99f) << "faces along the path";
    }
    EXPECT_EQ(w.log.Count(engine::LogLevel::Error), 0);

    // Missing references are logged and nothing is made.
    auto* lost = w.rt.CreateObject("Lost")->AddComponent<OVGameplay::SplinePlacer>();
    auto* empty = w.rt.CreateObject("Empty")->AddComponent<OVGameplay::SplinePlacer>();
    empty->m_spline = engine::Ref<Spline>(w.spline);
    w.rt.CreateObject("Blind")->AddComponent<OVGameplay::SplineDrawer>();
    w.rt.Step();
    EXPECT_EQ(lost->GetTransform().ChildCount(), 0);
    EXPECT_EQ(empty->GetTransform().ChildCount(), 0);
    // One error from each of the three: a placer without a spline, a placer with a spline but
    // nothing to spawn, and a drawer without a spline. The count was 0 just before, so none of
    // them comes from the working pair.
    EXPECT_EQ(w.log.Count(engine::LogLevel::Error), 3);
    EXPECT_TRUE(w.log.Contains("Object to spawn on spline is null"));
}
