// The 31 ease curves: ends, branch edges, spot values of the table, duality and out-of-range input.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "framework/gameplay/motion/OVEase.h"

using OVGameplay::OVEase;
using Type = OVEase::Type;

namespace {

OVEase::EaseFunction Ease(int i) { return OVEase::GetEase(static_cast<Type>(i)); }
bool ExactEnds(int i) { return (i >= 19 && i <= 21) || (i >= 25 && i <= 27); }  // expo and elastic test for 0 and 1

}  // namespace

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    for (int i = 0; i < OVEase::TYPE_COUNT; ++i) {
        const auto f = Ease(i);
        const char* name = OVEase::Name(static_cast<Type>(i));
        if (ExactEnds(i)) {
            EXPECT_EQ(f(0.f), 0.f) << name;
            EXPECT_EQ(f(1.f), 1.f) << name;
        } else {
            EXPECT_NEAR(f(0.f), 0.f, 1e-6f) << name;
            EXPECT_NEAR(f(1.f), 1.f, 1e-6f) << name;
        }
    }
}

TEST(Ease, OutIsTheMirrorOfInAndInOutIsPointSymmetric) {
    // Out(x) = 1 − In(1 − x) for every family, and InOut(x) = 1 − InOut(1 − x): a wrong sign,
    // offset or constant in any branch breaks one of these somewhere in 0..1.
    for (int family = 0; family < 10; ++family) {
        const int in = 1 + 3 * family;
        const auto easeIn = Ease(in), easeOut = Ease(in + 1), inOut = Ease(in + 2);
        for (int k = 0; k <= 200; ++k) {
            const float x = static_cast<float>(k) / 200.f;
            EXPECT_NEAR(easeOut(x), 1.f - easeIn(1.f - x), 2e-5f) << OVEase::Name(static_cast<Type>(in + 1)) << " at " << x;
            EXPECT_NEAR(inOut(x), 1.f - inOut(1.f - x), 2e-5f) << OVEase::Name(static_cast<Type>(in + 2)) << " at " << x;
        }
    }
}

TEST(Ease, BranchesMeetAtTheirEdges) {
    // Just below an edge the earlier branch, at it the later one: the two agree when both are right.
    struct Edge {
        Type type;
        float x;
    } edges[] = {
        {Type::IN_OUT_BACK, 0.5f},  {Type::IN_OUT_QUAD, 0.5f},    {Type::IN_OUT_CUBIC, 0.5f},      {Type::IN_OUT_QUART, 0.5f},
        {Type::IN_OUT_QUINT, 0.5f}, {Type::IN_OUT_EXPO, 0.5f},    {Type::IN_OUT_CIRC, 0.5f},       {Type::IN_OUT_ELASTIC, 0.5f},
        {Type::IN_OUT_SINE, 0.5f},  {Type::IN_OUT_BOUNCE, 0.5f},  {Type::OUT_BOUNCE, 0.36363637f}, {Type::OUT_BOUNCE, 0.72727275f},
        {Type::OUT_BOUNCE, 0.90909094f},
    };
    for (const Edge& e : edges) {
        const auto f = OVEase::GetEase(e.type);
        const float below = std::nextafter(e.x, 0.f);
        // The circle stands vertical at its middle, so one float step moves it by ~2e-4 there.
        const float tolerance = e.type == Type::IN_OUT_CIRC ? 1e-3f : 1e-5f;
        EXPECT_NEAR(f(below), f(e.x), tolerance) << OVEase::Name(e.type) << " at " << e.x;
    }
    // The bounce lands on 1 at each threshold, from either side.
    for (float x : {0.36363637f, 0.72727275f, 0.90909094f}) {
        EXPECT_NEAR(OVEase::EaseOutBounce(x), 1.f, 1e-5f) << x;
        EXPECT_NEAR(OVEase::EaseOutBounce(std::nextafter(x, 0.f)), 1.f, 1e-5f) << x;
    }
}

TEST(Ease, SpotValues) {
    struct Case {
        Type type;
        float x, expected, tolerance;
    } cases[] = {
        {Type::LINEAR, 0.3f, 0.3f, 0.f},
        {Type::IN_SINE, 0.5f, 1.f - std::cos(0.25f * 3.1415927f), 1e-6f},
        {Type::IN_BACK, 0.5f, -0.0876975f, 1e-6f},
        {Type::OUT_BACK, 0.5f, 1.0876975f, 1e-6f},
        {Type::IN_QUAD, 0.5f, 0.25f, 0.f},
        {Type::IN_OUT_QUAD, 0.25f, 0.125f, 0.f},
        {Type::IN_OUT_QUAD, 0.75f, 0.875f, 0.f},
        {Type::IN_OUT_CUBIC, 0.75f, 0.9375f, 0.f},
        {Type::IN_OUT_QUINT, 0.25f, 0.015625f, 1e-7f},
        {Type::IN_EXPO, 0.5f, 0.03125f, 1e-7f},
        {Type::OUT_EXPO, 0.5f, 0.96875f, 1e-7f},
        {Type::IN_OUT_EXPO, 0.25f, 0.015625f, 1e-7f},
        {Type::IN_CIRC, 0.6f, 0.2f, 1e-6f},
        {Type::OUT_ELASTIC, 0.1f, 1.25f, 1e-5f},   // 2^−1 · sin(0.25 · 2π/3) + 1
        {Type::OUT_BOUNCE, 0.5f, 0.765625f, 0.f},  // the second arc, exactly
        {Type::OUT_BOUNCE, 0.2f, 0.3025f, 1e-6f},
        {Type::OUT_BOUNCE, 0.8f, 0.94f, 1e-5f},
        {Type::OUT_BOUNCE, 0.95f, 0.98453125f, 1e-5f},
        {Type::IN_BOUNCE, 0.5f, 0.234375f, 0.f},
        {Type::IN_OUT_BOUNCE, 0.25f, 0.1171875f, 1e-7f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(OVEase::GetEase(c.type)(c.x), c.expected, c.tolerance) << OVEase::Name(c.type) << " at " << c.x;
}

TEST(Ease, ArgumentsOutsideZeroToOneAreNotClamped) {
    EXPECT_TRUE(std::isnan(OVEase::EaseInCirc(1.5f)));
    EXPECT_TRUE(std::isnan(OVEase::EaseInCirc(-1.5f)));
    EXPECT_TRUE(std::isnan(OVEase::EaseOutCirc(2.5f)));
    EXPECT_NEAR(OVEase::EaseOutCirc(2.f), 0.f, 1e-6f);
    EXPECT_NEAR(OVEase::EaseOutBounce(2.f), 9.25f, 1e-5f);
    EXPECT_FLOAT_EQ(OVEase::EaseInQuad(-2.f), 4.f);
    EXPECT_FLOAT_EQ(OVEase::Linear(7.f), 7.f);
    EXPECT_GT(OVEase::EaseOutExpo(1.5f), 1.f - 1e-4f);
}

TEST(Ease, UnknownTypesAndAbsentCurvesGiveLinear) {
    for (int32_t bad : {-1, 31, 1000, INT32_MIN, INT32_MAX}) {
        const auto f = OVEase::GetEase(static_cast<Type>(bad));
        EXPECT_EQ(f(0.3f), 0.3f) << bad;
        EXPECT_EQ(f(7.f), 7.f) << bad;
        EXPECT_STREQ(OVEase::Name(static_cast<Type>(bad)), "") << bad;
    }
    EXPECT_EQ(OVEase::GetEase(OVGameplay::EaseCurve())(0.3f), 0.3f);
    EXPECT_EQ(OVEase::GetEase(Type::OUT_EXPO)(0.5f), OVEase::EaseOutExpo(0.5f));
}

TEST(Ease, AnAuthoredCurveIsHeldByItsFunction) {
    auto curve = std::make_shared<engine::AnimationCurve>();
    curve->keys = {{0.f, 0.f}, {0.5f, 1.f}, {1.f, 1.f}};
    OVEase::EaseFunction f = OVEase::GetEase(curve);
    EXPECT_FLOAT_EQ(f(0.25f), 0.5f);
    // Edits show; dropping the caller's handle does not free it under the function.
    curve->keys[1].value = 0.f;
    std::weak_ptr<engine::AnimationCurve> watch = curve;
    curve.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_FLOAT_EQ(f(0.25f), 0.f);
}
