// Math helpers: the Part's formulas, and the inputs that would otherwise divide by zero, hit
// undefined behaviour or leave the documented range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/core/MathHelper.h"

using OVCore::MathHelper;

TEST(MathHelper, LimitsAndInterpolatesWithEqualBoundsAsAStep) {
    // A vector exactly at the limit comes back unchanged, hence the exact comparison. With a limit
    // of 2.5 the length 5 is halved, giving (1.5, 2, 0).
    EXPECT_EQ(MathHelper::LimitMagnitude({3, 4, 0}, 5.f), glm::vec3(3, 4, 0));
    const glm::vec3 limited = MathHelper::LimitMagnitude({3, 4, 0}, 2.5f);
    EXPECT_NEAR(limited.x, 1.5f, 1e-6f);
    EXPECT_NEAR(limited.y, 2.f, 1e-6f);
    // 15 lies halfway between 10 and 20 and gives 0.5, and keys outside are clamped. With both
    // bounds at 10 there is no span to divide by, so the result steps: 9 gives 0, while 10 and 11
    // give 1.
    struct Case {
        float key, minKey, maxKey, expected;
    } cases[] = {{15, 10, 20, 0.5f}, {5, 10, 20, 0.f}, {25, 10, 20, 1.f}, {9, 10, 10, 0.f}, {10, 10, 10, 1.f}, {11, 10, 10, 1.f}};
    for (const Case& c : cases) EXPECT_EQ(MathHelper::KeyInterpolate(c.key, c.minKey, c.maxKey, 0.f, 1.f), c.expected) << c.key;
}

TEST(MathHelper, MapsAndRemaps) {
    // (15 - 10) / (20 - 10) is 0.5, so 50 on a scale of 0 to 100. An input of 30 gives a ratio of
    // 2, which the unclamped form lets run on to 200 and the clamped one stops at 100.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(15, 10, 20, 0, 100), 50.f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(30, 10, 20, 0, 100), 200.f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(30, 10, 20, 0, 100), 100.f);
    // An inverted output range inverts instead of collapsing to one bound.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(2.5f, 0, 10, 1, 0), 0.75f);
    // The clamp works towards the end that matches the input: below 0 gives the output's start, 1,
    // and above 10 gives its end, 0, even though the start is the larger number.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(-5, 0, 10, 1, 0), 1.f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(15, 0, 10, 1, 0), 0.f);
    EXPECT_FLOAT_EQ(MathHelper::Remap(0.5f, 0, 1, -1, 1), 0.f);
}

TEST(MathHelper, LongPowerWrapsInsteadOfOverflowing) {
    EXPECT_EQ(MathHelper::LongPower(3, 0), 1);
    EXPECT_EQ(MathHelper::LongPower(-2, 3), -8);
    // 10 to the 18th still fits in 64 signed bits, so this is an exact result, not a wrapped one.
    EXPECT_EQ(MathHelper::LongPower(10, 18), 1000000000000000000LL);
    EXPECT_EQ(MathHelper::LongPower(2, 64), 0);  // wraps, as 64-bit multiplication does
    // A negative exponent gives 1, as an exponent of zero does, not a fraction cut down to 0.
    EXPECT_EQ(MathHelper::LongPower(7, -1), 1);
}

TEST(MathHelper, AnglesAndDirections) {
    EXPECT_FLOAT_EQ(MathHelper::AngleBetween({0, 0}, {0, 1}), 90.f);
    // Angles are in degrees, signed, and measured from the +x axis: from (1, 1) to the origin the
    // step is (-1, -1), hence -135 and not 225.
    EXPECT_FLOAT_EQ(MathHelper::AngleBetween({1, 1}, {0, 0}), -135.f);
    EXPECT_EQ(MathHelper::AngleBetween({1, 1}, {1, 1}), 0.f);
    // The 3D form measures in the xz plane. The step of 1 in y is ignored and -1 in z gives -90.
    EXPECT_FLOAT_EQ(MathHelper::AngleBetween3D({0, 0, 0}, {0, 1, -1}), -90.f);
    // Equal points have no direction. The result is the zero vector, where normalising a zero
    // length would give NaN.
    EXPECT_EQ(MathHelper::DirectionTo({1, 1, 1}, {1, 1, 1}), glm::vec3(0.f));
    EXPECT_EQ(MathHelper::DirectionTo({0, 0, 0}, {0, 0, 5}), glm::vec3(0, 0, 1));
    // The default turns clockwise, from +x to -y, and passing false turns the other way.
    EXPECT_EQ(MathHelper::PerpendicularVector2D({1, 0, 0}), glm::vec3(0, -1, 0));
    EXPECT_EQ(MathHelper::PerpendicularVector2D({1, 0, 0}, false), glm::vec3(0, 1, 0));
    const glm::vec3 turned = MathHelper::RotateDirectionByAngle({1, 0, 0}, 90.f);
    EXPECT_NEAR(turned.x, 0.f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.f, 1e-6f);
    // LookAt2D turns +y away from the target: a target below leaves the rotation at 0.
    EXPECT_NEAR(glm::angle(MathHelper::LookAt2D({0, 0}, {0, -1})), 0.f, 1e-3f);
}

TEST(MathHelper, AngleNormalisationStaysInItsRange) {
    // -1e-6 is the hard case: adding 360 to it in float rounds to exactly 360, outside the
    // half-open range, so it has to come out as 0. -390 needs more than one turn added to reach
    // 330.
    struct Case {
        float in, out;
    } cases[] = {{-30, 330}, {720, 0}, {360, 0}, {-1e-6f, 0}, {359.5f, 359.5f}, {-390, 330}};
    for (const Case& c : cases) {
        const float a = MathHelper::NormalizeAngle(c.in);
        EXPECT_NEAR(a, c.out, 1e-3f) << c.in;
        EXPECT_LT(a, 360.f) << c.in;
        EXPECT_GE(a, 0.f) << c.in;
    }
    // 370 is the same direction as 10, which lies within -30 to 30, so the angle is returned as
    // given and not reduced to 10. Outside the range the result is the bound that was passed.
    EXPECT_FLOAT_EQ(MathHelper::ClampAngle(370, -30, 30), 370.f);
    EXPECT_FLOAT_EQ(MathHelper::ClampAngle(50, -30, 30), 30.f);
    EXPECT_FLOAT_EQ(MathHelper::ClampAngle(-50, -30, 30), -30.f);
}

TEST(MathHelper, RoundRotation2DRoundsTiesUpAndKeepsItWithoutPrecision) {
    // 45 / 10 is 4.5 and rounds up to 50. A precision of zero or less cannot serve as a step, so
    // the angle 12 is kept.
    struct Case {
        float z, precision, expected;
    } cases[] = {{44, 10, 40}, {45, 10, 50}, {46, 10, 50}, {12, 0, 12}, {12, -5, 12}};
    for (const Case& c : cases) {
        const glm::quat q = MathHelper::RoundRotation2D(engine::EulerToQuat({0, 0, c.z}), c.precision);
        EXPECT_NEAR(engine::QuatToEuler(q).z, c.expected, 1e-3f) << c.z << " by " << c.precision;
    }
}

TEST(MathHelper, CirclesInBothPlanes) {
    engine::Runtime rt;  // MoveInCircle reads the frame time
    rt.StepFor(0.25f);
    // The speed is in radians per second: 2 pi times 0.25 s is pi / 2. On a radius of 2 around (1,
    // 1) that is (1, 3), and the clockwise call below lands opposite, at y = -1.
    const glm::vec3 p = MathHelper::MoveInCircle({1, 1, 0}, 2.f, 0.f, 6.2831853f, false);  // a quarter turn in 0.25 s
    EXPECT_NEAR(p.x, 1.f, 1e-5f);
    EXPECT_NEAR(p.y, 3.f, 1e-5f);
    const glm::vec3 q = MathHelper::MoveInCircle({1, 1, 0}, 2.f, 0.f, 6.2831853f, true);
    EXPECT_NEAR(q.y, -1.f, 1e-5f);
    // The 3D circle lies in the xz plane, so the heights 5 and -3 do not count. The remaining step
    // of 1 along z is a quarter turn.
    EXPECT_NEAR(MathHelper::AngleOnCircle3D({0, 5, 0}, {0, -3, 1}), 1.5707964f, 1e-6f);
    // The result is a direction of length 1 in the xz plane: the input's height 7 is dropped and
    // its length is not kept.
    const glm::vec3 r = MathHelper::RotateByAngle({3, 7, 0}, 1.5707964f);
    EXPECT_NEAR(r.x, 0.f, 1e-6f);
    EXPECT_NEAR(r.z, 1.f, 1e-6f);
    EXPECT_EQ(r.y, 0.f);
    EXPECT_NEAR(MathHelper::PointOnCircle3D({2, 9, 2}, 0.f).x, 3.f, 1e-6f);
}

TEST(MathHelper, ClosestTransformAndPoint) {
    engine::Runtime rt;
    auto* a = &rt.CreateObject("a")->GetTransform();
    auto* b = &rt.CreateObject("b")->GetTransform();
    auto* c = &rt.CreateObject("c")->GetTransform();
    a->SetPosition({5, 0, 0});
    b->SetPosition({2, 0, 0});
    // b and c are both 2 away from the origin, which makes the list order decide. With a limit of
    // 2 neither qualifies, because the distance must be below it.
    c->SetPosition({-2, 0, 0});
    EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, {a, b, c}, 10.f), b) << "the first of equally near ones";
    EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, {a, b, c}, 2.f), nullptr) << "closer than, not as close as";
    EXPECT_EQ(MathHelper::GetClosest({0, 0, 0}, {glm::vec3(3), glm::vec3(1), glm::vec3(-1)}), glm::vec3(1));
    // With no points there is no pointer to null out, so infinity marks "none found". Callers have
    // to test for it before using the position.
    EXPECT_TRUE(std::isinf(MathHelper::GetClosest({0, 0, 0}, std::vector<glm::vec3>{}).x));
}

TEST(MathHelper, ColoursInHexAndAtRandom) {
    // The short forms double each digit, so 8 becomes 88, which is 136. Without alpha digits the
    // colour is opaque, and letter case does not matter.
    struct Case {
        const char* hex;
        glm::vec4 colour;
    } cases[] = {
        {"FF8000", {1.f, 128.f / 255.f, 0.f, 1.f}},
        {"ff800080", {1.f, 128.f / 255.f, 0.f, 128.f / 255.f}},
        {"F80", {1.f, 136.f / 255.f, 0.f, 1.f}},
        {"F808", {1.f, 136.f / 255.f, 0.f, 136.f / 255.f}},
    };
    for (const Case& c : cases) EXPECT_TRUE(MathHelper::AreColoursEqual(MathHelper::HexToColor(c.hex), c.colour, 1e-6f)) << c.hex;
    {
        engine::LogCapture log;
        // Wrong lengths, non-hex digits and a leading # are all refused. Each gives the all-zero
        // colour and one warning, so the five inputs must log five.
        for (const char* bad : {"", "12345", "GG0000", "#FF0000", "FF00001"}) EXPECT_EQ(MathHelper::HexToColor(bad), glm::vec4(0.f)) << bad;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);
    }
    // 0.5 * 255 is 127.5 and rounds up to 128, or 80 in hex. Channels outside 0 to 1 are clamped
    // first, so 2 gives FF and -1 gives 00.
    EXPECT_EQ(MathHelper::ColorToHex({1.f, 0.5f, 0.f, 1.f}), "FF8000FF");
    EXPECT_EQ(MathHelper::ColorToHex({2.f, -1.f, 0.2f, 0.f}), "FF003300");
    EXPECT_EQ(MathHelper::ColorToHex(MathHelper::HexToColor("12AB34CD")), "12AB34CD");
    // A difference equal to the tolerance already counts as unequal.
    EXPECT_FALSE(MathHelper::AreColoursEqual(glm::vec4(0.f), glm::vec4(0.1f, 0.f, 0.f, 0.f), 0.1f));

    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        const glm::vec4 c = MathHelper::MakeRandomColour();
        // The largest channel is the colour's value, and 1 - min / max is its saturation, so both
        // can be checked without converting back. The fixed seed keeps the 200 colours the same
        // from run to run.
        const float maxChannel = std::max({c.r, c.g, c.b}), minChannel = std::min({c.r, c.g, c.b});
        EXPECT_GE(maxChannel, 0.8f - 1e-6f);  // value
        EXPECT_NEAR(1.f - minChannel / maxChannel, 0.65f, 0.15f + 1e-5f);  // saturation 0.5..0.8
        EXPECT_EQ(c.a, 1.f);
    }
}

TEST(MathHelper, ApproximatelyIsRelative) {
    // The allowed gap grows with the numbers: 5e-6 is too much at 1, while 0.5 passes at a
    // million. Next to zero a relative gap would shrink to nothing, so a small absolute one
    // applies: 1e-7 passes and 1e-5 does not.
    EXPECT_TRUE(MathHelper::Approximately(1.f, 1.f + 5e-7f));
    EXPECT_FALSE(MathHelper::Approximately(1.f, 1.f + 5e-6f));
    EXPECT_TRUE(MathHelper::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(MathHelper::Approximately(0.f, 1e-7f));
    EXPECT_FALSE(MathHelper::Approximately(0.f, 1e-5f));
}
