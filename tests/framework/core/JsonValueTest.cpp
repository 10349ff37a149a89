#include <gtest/gtest.h>

#include "framework/core/JsonValue.h"

using namespace OVCore::Utils;

TEST(JsonValue, HoldsKinds) {
    JsonDictionary d;
    d.Set("a", 1);
    EXPECT_EQ(JsonValue(d).GetKind(), JsonKind::Dictionary);
}
