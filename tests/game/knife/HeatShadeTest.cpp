// Heated steel under its paint: bare steel stays bare, laid paint glows hotter the more of it there
// is (dark red, orange, yellow-white), and what the counters call burnt turns dark blue-grey, unlit.
#include <gtest/gtest.h>

#include "game/knife/KnifeEffects.h"

namespace {

TEST(HeatShade, GlowGrowsWithTheLaidPaintAndBurntSteelGoesDarkAndCold) {
    const uint8_t steel[3] = {178, 188, 204};
    uint8_t surface[4], glow[4];
    auto shade = [&](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        const uint8_t paint[4] = {r, g, b, a};
        HeatShade(paint, steel, surface, glow);
    };
    shade(0, 0, 0, 0);
    EXPECT_EQ(surface[0], 178);
    EXPECT_EQ(surface[2], 204);
    EXPECT_EQ(glow[0] + glow[1] + glow[2], 0) << "bare steel gives no light";

    // The torch's warm paint at growing alpha: brighter each time, and whiter (green and blue rise
    // faster than red) once it is well laid.
    int last = -1;
    for (uint8_t a : {60, 115, 153, 204, 255}) {
        shade(255, 214, 92, a);
        const int light = glow[0] + glow[1] + glow[2];
        EXPECT_GT(light, last) << "alpha " << int(a);
        last = light;
    }
    EXPECT_GT(glow[1], 200) << "yellow-white at full alpha";
    shade(255, 214, 92, 115);
    EXPECT_GT(glow[0], glow[1] * 3) << "dark red where the flame only brushed past";

    // Red without green is burnt: blue-grey and cold, however much was laid.
    for (uint8_t a : {140, 255}) {
        shade(214, 40, 20, a);
        EXPECT_EQ(glow[0] + glow[1] + glow[2], 0);
        EXPECT_LT(surface[0], surface[2]) << "blue-grey";
        EXPECT_LT(surface[0], 150) << "darker than the steel";
    }
}

}  // namespace
