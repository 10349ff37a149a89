/*
 * Checks that running two frames leaves the frame counter at 2.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

TEST(Runtime, Placeholder) {
    engine::Runtime rt;
    rt.RunFrames(2);
    EXPECT_EQ(rt.GetTime().frameCount, 2);
}
