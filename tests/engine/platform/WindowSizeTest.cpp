// The size a shown window opens at on displays of several shapes.
#include <gtest/gtest.h>

#include "engine/platform/Window.h"

using engine::FitWindowSize;

TEST(FitWindowSize, ShrinksToTheDisplayKeepingTheShapeAndLeavesWhatFits) {
    struct Case {
        glm::ivec2 wanted, usable;
        bool shrinks;
    };
    const Case cases[] = {
        {{540, 960}, {1920, 1040}, false},  // a desktop: the portrait window fits with its frame
        {{540, 960}, {1366, 728}, true},    // a laptop: the height decides
        {{540, 960}, {1280, 720}, true},
        {{1280, 720}, {800, 1280}, true},   // a portrait monitor: the width decides
        {{540, 960}, {0, 0}, false},        // no display known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted.x << "x" << c.wanted.y << " on " << c.usable.x << "x" << c.usable.y);
        const glm::ivec2 got = FitWindowSize(c.wanted, c.usable);
        if (!c.shrinks) {
            EXPECT_EQ(got, c.wanted);
            continue;
        }
        // Inside the display with room for a frame, the same shape, and not smaller than it must be.
        EXPECT_LE(got.x, c.usable.x - 16);
        EXPECT_LE(got.y, c.usable.y - 48);
        EXPECT_NEAR(static_cast<float>(got.x) / got.y, static_cast<float>(c.wanted.x) / c.wanted.y, 0.01f);
        EXPECT_TRUE(got.x >= c.usable.x - 16 - 2 || got.y >= c.usable.y - 48 - 2);
    }
}
