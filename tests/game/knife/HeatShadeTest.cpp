// Heated steel under its paint: bare steel stays bare; laid paint glows by temperature, from dark red
// (one quick pass) through cherry and orange to yellow-white (worked over, or laid hot); paint whose
// red runs ahead of its green is overheated: temper colours, ending in the cold blue-grey of a burn.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/knife/KnifeEffects.h"

namespace {

const uint8_t STEEL[3] = {178, 188, 204};

struct Shade {
    uint8_t surface[4], glow[4];
    int Light() const { return glow[0] + glow[1] + glow[2]; }
};

Shade At(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Shade s;
    const uint8_t paint[4] = {r, g, b, a};
    HeatShade(paint, STEEL, s.surface, s.glow);
    return s;
}

// The paint as laid over bare steel: the brush colour times its coverage.
Shade Laid(int r, int g, int b, float a) {
    auto byte = [](float v) { return static_cast<uint8_t>(v + 0.5f); };
    return At(byte(r * a), byte(g * a), byte(b * a), byte(a * 255.f));
}

TEST(HeatShade, SteelGlowsByTheHeatLaidAndBurnsThroughTemperColours) {
    Shade bare = At(0, 0, 0, 0);
    EXPECT_EQ(bare.surface[0], 178);
    EXPECT_EQ(bare.surface[2], 204);
    EXPECT_EQ(bare.Light(), 0) << "bare steel gives no light";

    // Warm paint, more and more of it: brighter each time and whiter (green rises faster than red).
    int last = -1;
    for (float a : {0.25f, 0.45f, 0.6f, 0.84f, 1.f}) {
        const int light = Laid(255, 255, 40, a).Light();
        EXPECT_GT(light, last) << "alpha " << a;
        last = light;
    }
    Shade once = Laid(255, 255, 40, 0.6f);
    EXPECT_GT(once.glow[0], once.glow[1] * 3) << "one quick pass is dark red, not a flat yellow";
    EXPECT_LT(once.glow[0], 160) << "and dim";

    // The same coverage laid at rising flame heat: hotter colours.
    struct Case {
        int code;
        const char* look;
        int minGreen, maxGreen;
    } hot[] = {{40, "cherry", 0, 60}, {150, "orange", 60, 200}, {250, "yellow-white", 200, 255}};
    for (const Case& c : hot) {
        Shade s = Laid(255, 255, c.code, 1.f);
        EXPECT_GE(s.glow[1], c.minGreen) << c.look;
        EXPECT_LE(s.glow[1], c.maxGreen) << c.look;
        EXPECT_GT(s.glow[0], 150) << c.look;
    }

    // Overheating, then burnt: the light goes and the surface passes through blue to blue-grey.
    Shade burnt = Laid(255, 30, 250, 1.f);
    EXPECT_EQ(burnt.Light(), 0) << "a burn gives no light";
    EXPECT_LT(burnt.surface[0], burnt.surface[2]) << "blue-grey";
    EXPECT_LT(burnt.surface[0], 100) << "darker than the steel";
    Shade blue = Laid(255, 110, 250, 1.f);
    EXPECT_GT(blue.surface[2], blue.surface[0] + 50) << "blue temper before the burn";
}

// Nowhere in the paint does the look jump: a step of one in any channel moves the shade a little,
// which with the texture's filtering keeps a burn's edge smooth rather than pixel-stepped.
TEST(HeatShade, IsContinuousInThePaint) {
    int worst = 0;
    auto byte = [](int v) { return static_cast<uint8_t>(v); };
    for (int a = 32; a <= 255; a += 17)
        for (int r = 0; r < 255; r += 5)
            for (int g = 0; g < 255; g += 5)
                for (int b = 0; b < 255; b += 25) {
                    Shade s = At(byte(r), byte(g), byte(b), byte(a));
                    for (Shade n : {At(byte(r + 1), byte(g), byte(b), byte(a)), At(byte(r), byte(g + 1), byte(b), byte(a)),
                                    At(byte(r), byte(g), byte(b + 1), byte(a))})
                        for (int c = 0; c < 3; ++c)
                            worst = std::max({worst, std::abs(n.surface[c] - s.surface[c]), std::abs(n.glow[c] - s.glow[c])});
                }
    EXPECT_LE(worst, 24);
}

}  // namespace
