/*
 * Checks the JSON value type and its ordered dictionary through their public calls. The value
 * tests build one value of each kind, then read it back through the throwing, the
 * pointer-returning and the number-widening accessors. The dictionary tests compare the key order,
 * gathered by iterating, with the order of insertion after replacing, removing and appending. A
 * large dictionary repeats the lookups at a size where the hash index is in use, then is copied
 * and moved from to show that the dictionaries share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/JsonValue.h"

using namespace OVCore::Utils;

namespace {

std::vector<std::string> Keys(const JsonDictionary& dictionary) {
    std::vector<std::string> keys;
    for (const JsonMember& member : dictionary) keys.push_back(member.key);
    return keys;
}

}  // namespace

TEST(JsonValue, KindsAndTypedAccess) {
    // The C++ argument type alone picks the kind, so 7 and int64_t 7 differ. "7" must come out as
    // String, although a string literal also converts to bool.
    const JsonValue values[] = {JsonValue(), JsonValue(true), JsonValue(7), JsonValue(std::int64_t{7}), JsonValue(7.0f),
                                JsonValue(7.0), JsonValue("7"), JsonValue(JsonList{}), JsonValue(JsonDictionary{})};
    const JsonKind kinds[] = {JsonKind::Null,   JsonKind::Bool,   JsonKind::Int32, JsonKind::Int64,     JsonKind::Float,
                              JsonKind::Double, JsonKind::String, JsonKind::List,  JsonKind::Dictionary};
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(values[i].GetKind(), kinds[i]) << i;

    EXPECT_EQ(values[2].Get<std::int32_t>(), 7);
    EXPECT_EQ(values[6].Get<std::string>(), "7");
    // TryGet reports a kind mismatch with null where Get throws. Neither converts: an Int32 is not
    // readable as float, nor a Float as int32_t.
    EXPECT_EQ(values[2].TryGet<float>(), nullptr);
    EXPECT_THROW((void)values[4].Get<std::int32_t>(), JsonTypeError);
    EXPECT_THROW((void)values[2].Get<std::string>(), JsonTypeError);

    // Numbers compare by kind as well as value.
    EXPECT_NE(JsonValue(5), JsonValue(std::int64_t{5}));
    EXPECT_NE(JsonValue(5), JsonValue(5.0f));
    // NumberAsDouble is the way to read a number whatever its kind. Text such as "7" is not parsed
    // and gives no value.
    EXPECT_EQ(values[3].NumberAsDouble(), 7.0);
    EXPECT_EQ(values[4].NumberAsDouble(), 7.0);
    EXPECT_FALSE(values[6].NumberAsDouble().has_value());
    EXPECT_FALSE(values[1].IsNumber());
}

TEST(JsonDictionary, KeepsInsertionOrderThroughReplaceAndRemove) {
    JsonDictionary d;
    d.Set("b", 1);
    d.Set("a", 2);
    d.Set("c", 3);
    // Replacing keeps the member's slot, so "a" stays second, and the new value may be of another
    // kind.
    d.Set("a", "replaced");
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(*d.Find("a"), JsonValue("replaced"));

    EXPECT_TRUE(d.Remove("b"));
    EXPECT_FALSE(d.Remove("b"));
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"a", "c"}));

    d["z"];  // appends a null member
    EXPECT_EQ(Keys(d), (std::vector<std::string>{"a", "c", "z"}));
    EXPECT_TRUE(d.Find("z")->IsNull());
    EXPECT_EQ(d.Find("missing"), nullptr);
}

// Past the linear limit lookups go through the hash index; it must follow appends, removals and copies.
TEST(JsonDictionary, LargeDictionaryLookupsSurviveRemovalAndCopy) {
    JsonDictionary d;
    constexpr int N = 1000;
    for (int i = 0; i < N; ++i) d.Set("key_" + std::to_string(i), i);
    ASSERT_EQ(d.Size(), static_cast<std::size_t>(N));
    // Removing the 500 even keys shifts the members behind them. An index still holding old
    // positions would return a wrong member or miss one, which the next loop would show.
    for (int i = 0; i < N; i += 2) ASSERT_TRUE(d.Remove("key_" + std::to_string(i)));
    for (int i = 0; i < N; ++i) {
        const JsonValue* v = d.Find("key_" + std::to_string(i));
        if (i % 2 == 0) {
            EXPECT_EQ(v, nullptr) << i;
        } else {
            ASSERT_NE(v, nullptr) << i;
            EXPECT_EQ(*v, JsonValue(i));
        }
    }
    // key_0 is gone, so key_1 has moved to the front.
    EXPECT_EQ(d.At(0).key, "key_1");

    // The copy needs its own members and index: changes to it must not show up in d.
    JsonDictionary copy = d;
    copy.Set("key_1", "changed");
    copy.Set("new", true);
    EXPECT_EQ(*d.Find("key_1"), JsonValue(1));
    EXPECT_EQ(d.Find("new"), nullptr);
    EXPECT_EQ(*copy.Find("key_1"), JsonValue("changed"));
    EXPECT_EQ(copy.Size(), d.Size() + 1);

    JsonDictionary moved = std::move(copy);
    EXPECT_TRUE(moved.Contains("new"));
    EXPECT_TRUE(copy.Empty());  // NOLINT(bugprone-use-after-move): moved-from is documented empty
    // A moved-from dictionary can be filled again, so its index must be reset along with its
    // members.
    copy.Set("fresh", 1);
    EXPECT_TRUE(copy.Contains("fresh"));
}

TEST(JsonDictionary, EqualityIsOrderSensitive) {
    // The same pairs in another order are unequal, unlike in a map.
    JsonDictionary ab{{"a", 1}, {"b", 2}};
    JsonDictionary ba{{"b", 2}, {"a", 1}};
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, (JsonDictionary{{"a", 1}, {"b", 2}}));
}
