#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "framework/core/JsonSerializer.h"

using namespace OVCore::Utils;

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure the
// placeholder text makes the caller's comparison fail instead of throwing on an empty optional.
std::string Encode(const JsonValue& value) {
    std::optional<std::string> text = JsonSerializer::JsonEncode(value, false);
    EXPECT_TRUE(text.has_value());
    return text.value_or("<failed>");
}

// Nested(2, "[", "]") gives "[[1]]". An opener that holds two brackets, such as "[{\"k\":", adds
// two levels per repeat.
std::string Nested(int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Wraps from the inside out in a loop: a depth of 2 turns 1 into [[1]], and a depth of 0 leaves
// the bare number.
JsonValue NestedLists(int depth) {
    JsonValue value(1);
    for (int i = 0; i < depth; ++i) value = JsonValue(JsonList{std::move(value)});
    return value;
}

}  // namespace

// ---- writer ----

TEST(JsonEncode, StructureAndSeparators) {
    // The compact form puts a space after a comma but none after a colon.
    const struct {
        JsonValue value;
        const char* text;
    } cases[] = {
        {JsonDictionary{{"a", 1}, {"b", "x"}}, R"({"a":1, "b":"x"})"},
        {JsonDictionary{{"z", 1}, {"a", 2}}, R"({"z":1, "a":2})"},  // enumeration order, not sorted
        {JsonList{1, "a", nullptr, true, false}, R"([1, "a", null, true, false])"},
        {JsonDictionary{}, "{}"},
        {JsonList{}, "[]"},
        {JsonDictionary{{"l", JsonList{JsonDictionary{{"k", JsonList{}}}}}}, R"({"l":[{"k":[]}]})"},
        {JsonValue(), "null"},
        {JsonValue("top"), R"("top")"},
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.value), c.text);
}

TEST(JsonEncode, NumbersUseFifteenDigitGeneralFormat) {
    // A float is widened to double before its digits are taken, so 0.35f shows the error that
    // float carries, and 123456789.0f prints as 123456792 because floats of that size are 8 apart.
    // Negative zero loses its sign. 64-bit integers follow the same rule as doubles: fifteen
    // digits are written out in full, while a sixteenth forces the exponent form and rounds the
    // value.
    const struct {
        JsonValue value;
        const char* text;
    } cases[] = {
        {5, "5"},
        {2.0, "2"},
        {0.35f, "0.349999994039536"},
        {-1.5, "-1.5"},
        {-0.0, "0"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-05"},
        {-0.000012345, "-1.2345E-05"},
        {1e-5f, "9.99999974737875E-06"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {9999999999999999.0, "1E+16"},  // rounding to 15 digits carries into the exponent
        {99999.99999999999, "100000"},
        {1.5e300, "1.5E+300"},
        {2.5e-300, "2.5E-300"},
        {123456789.0f, "123456792"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {std::int64_t{999999999999999}, "999999999999999"},
        {std::int64_t{-1000000000000000}, "-1E+15"},
        {std::int64_t{1234567890123456789}, "1.23456789012346E+18"},
        {std::numeric_limits<std::int64_t>::min(), "-9.22337203685478E+18"},
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(c.value), c.text) << c.text;
}

// C's "%.15G" follows the same general-format rules (15 significant digits, trailing zeros dropped,
// exponent form below 1E-04 and from 1E+15, at least two exponent digits), so it serves as the
// reference for numbers across the whole range.
TEST(JsonEncode, NumbersMatchTheGeneralFormatReference) {
    // A fixed seed, so a failing value turns up again on the next run.
    std::mt19937_64 rng(7);
    // Spans the exponents of double from its smallest subnormal to its largest finite values.
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    std::uniform_real_distribution<double> mantissa(-2.0, 2.0);
    auto reference = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15G", v);
        return std::string(text);
    };
    for (int i = 0; i < 20000; ++i) {
        const double d = std::ldexp(mantissa(rng), exponent(rng));
        // Tiny products can underflow to zero. Zeros are skipped because printf writes "-0" for a
        // negative zero where the writer gives "0".
        if (d == 0.0) continue;
        ASSERT_EQ(Encode(d), reference(d));
        // Dividing by 8 narrows the exponent to -134 through 127, which suits float and still
        // reaches its subnormals.
        const float f = static_cast<float>(std::ldexp(mantissa(rng), exponent(rng) / 8));
        if (f == 0.0f) continue;
        ASSERT_EQ(Encode(f), reference(static_cast<double>(f)));
        // Multiples of 1/64 up to 31250 need at most six decimals, so they print exactly in fewer
        // than 15 digits. That exercises the plain form and the dropping of trailing zeros, which
        // random mantissas rarely reach.
        const double nearInteger = std::round(mantissa(rng) * 1e6) / 64.0;
        if (nearInteger != 0.0) {
            ASSERT_EQ(Encode(nearInteger), reference(nearInteger));
        }
        // The random shift spreads the values over all bit widths, where unshifted ones would
        // nearly all have 18 digits or more. With no shift the top bit can be set, which gives
        // negative numbers.
        const auto wide = static_cast<std::int64_t>(rng() >> (rng() % 64));
        if (wide != 0) {
            ASSERT_EQ(Encode(wide), reference(static_cast<double>(wide)));
        }
    }
}

TEST(JsonEncode, StringEscapes) {
    // The output is pure ASCII: control characters, 0x7f and everything beyond are escaped, while
    // '/' stays as it is. Inputs holding a NUL pass their length, since the literal would
    // otherwise end there. For the pair, U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give
    // d83d and its lower ten bits 0x200 give de00.
    const struct {
        std::string in;
        const char* text;
    } cases[] = {
        {"plain /text~", R"("plain /text~")"},
        {"q\"b\\", R"("q\"b\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\xc3\xa9", R"("\u00e9")"},                  // é
        {"\xe2\x82\xac", R"("\u20ac")"},              // €
        {"\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},    // astral: a surrogate pair
        {"\xef\xbf\xbd", R"("\ufffd")"},              // a real U+FFFD
        // Not UTF-8: every stray byte becomes U+FFFD.
        {"\xff", R"("\ufffd")"},
        {"a\xe2\x82", R"("a\ufffd\ufffd")"},          // truncated sequence
        {"\xc0\xaf", R"("\ufffd\ufffd")"},            // overlong '/'
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},  // encoded surrogate
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(Encode(JsonValue(c.in)), c.text) << c.text;
    // Keys follow the same rules.
    EXPECT_EQ(Encode(JsonDictionary{{"\t\xc3\xa9", 1}}), R"({"\t\u00e9":1})");
}

TEST(JsonEncode, FailsOnValuesItCannotWrite) {
    // One bad value fails the whole encode however deep it sits, as in the list inside "deep"; no
    // partial text comes back.
    const JsonValue cases[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<float>::infinity(),
        JsonDictionary{{"ok", 1}, {"deep", JsonList{1, std::nan("")}}},
        NestedLists(JsonSerializer::MAX_DEPTH + 1),
    };
    for (const JsonValue& value : cases) {
        EXPECT_FALSE(JsonSerializer::JsonEncode(value, false).has_value());
        EXPECT_FALSE(JsonSerializer::JsonEncode(value, true).has_value());
    }
    // Exactly MAX_DEPTH levels still encode, so the limit is inclusive, as it is in the reader.
    EXPECT_TRUE(JsonSerializer::JsonEncode(NestedLists(JsonSerializer::MAX_DEPTH), false).has_value());
}

TEST(JsonEncode, PrettyPutsMembersOnIndentedLines) {
    // Each level indents by two spaces and the colon gains a space, while an empty container stays
    // on one line as {}.
    const JsonValue value = JsonDictionary{{"a", 1}, {"b", JsonList{true, JsonDictionary{}}}};
    EXPECT_EQ(JsonSerializer::JsonEncode(value, true),
              "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    {}\n  ]\n}");
    // Indentation must not alter the content: the reader gets the same value back from it.
    EXPECT_EQ(JsonSerializer::JsonDecode(*JsonSerializer::JsonEncode(value, true)), value);
}

// ---- reader ----

TEST(JsonDecode, NumberTokens) {
    const struct {
        const char* token;
        JsonValue value;
    } cases[] = {
        {"5", 5},
        {"-0", 0},
        {"007", 7},
        {"999999999", 999999999},
        {"2147483647", 2147483647},                                    // ten characters, fits: 32-bit
        {"-2147483647", -2147483647},                                  // eleven, fits
        {"2147483648", std::int64_t{2147483648}},                      // ten, too large: 64-bit
        {"-2147483648", std::int64_t{-2147483648LL}},                  // magnitude above 2147483647
        {"99999999999", std::int64_t{99999999999}},
        {"123456789012", std::int64_t{123456789012}},                  // twelve: always 64-bit
        {"000000000001", std::int64_t{1}},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"1.5", 1.5f},
        {"-0.25", -0.25f},
        {"1.", 1.0f},
        {"0.349999994039536", 0.35f},
        {"1.5e3", 1500.0f},
        // Exponent without a decimal point reads as a float too, so the writer's own output reads back.
        {"1E-05", 1e-5f},
        {"1E+15", 1e15f},
        {"2e3", 2000.0f},
        // Finite but beyond float range: kept as a double rather than lost.
        {"1.5E+300", 1.5e300},
    };
    // The store's reading: every token the stored-text rules parse.
    for (const auto& c : cases) {
        const std::optional<JsonValue> value = JsonSerializer::JsonDecode(c.token, JsonReading::Stored);
        ASSERT_TRUE(value.has_value()) << c.token;
        EXPECT_EQ(*value, c.value) << c.token << " read as " << JsonKindName(value->GetKind());
    }
}

// Decimal text to float is read without a general conversion where that is exact; every token must
// still give the float nearest to its decimal value, the one a full conversion gives. The hard ones
// lie on or next to the midpoint of two floats, where going through a double first rounds twice.
TEST(JsonDecode, FloatTokensReadAsTheNearestFloat) {
    auto fullConversion = [](const std::string& token) {
        float f = 0;
        std::from_chars(token.data(), token.data() + token.size(), f);
        return f;
    };
    auto expectNearest = [&](const std::string& token) {
        const std::optional<JsonValue> value = JsonSerializer::JsonDecode(token);
        ASSERT_TRUE(value && value->IsFloat()) << token;
        const float expected = fullConversion(token);
        EXPECT_EQ(std::memcmp(&value->Get<float>(), &expected, sizeof expected), 0)
            << token << " read as " << value->Get<float>() << ", nearest " << expected;
    };
    const char* hard[] = {
        "16777217.0",          // 2^24 + 1: a midpoint, ties to even (down)
        "16777217.000000001",  // just above that midpoint: up, though the nearest double is the midpoint
        "16777216.999999999",  // just below it: down
        "16777219.0",          // a midpoint that ties up to even
        "0.1", "0.2", "0.3", "3.4028234663852886e38", "1.17549435e-38", "1.1754942e-38", "-0.0", "0.0e5",
        "1.00000005960464477539", "9007199254740993.0", "123456789012345678.5", "7.038531e-26",
        // 16 digits next to a midpoint: the nearest double is the midpoint itself.
        "3.964263623055357e+22", "4.325476182248496e+22", "7.906991365224013e+28", "1.503025536523528e+28",
    };
    for (const char* token : hard) expectNearest(token);
    // What the writer writes for floats (15 digits), and short decimals typed by hand.
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFF);
    std::uniform_int_distribution<int> digits(1, 19), point(0, 19), exponent(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t b = bits(rng);
        float f = 0;
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f) || f < std::numeric_limits<float>::min()) continue;
        std::string written = Encode(JsonValue(f));
        if (written.find_first_of(".eE") == std::string::npos) written += ".0";
        expectNearest(written);
        std::string typed;
        const int n = digits(rng);
        for (int d = 0; d < n; ++d) typed += static_cast<char>('0' + rng() % 10);
        typed.insert(static_cast<std::size_t>(std::min(point(rng), n)), ".");
        if (typed.front() == '.') typed.insert(0, "0");
        if (typed.back() == '.') typed += "5";
        while (typed.size() > 1 && typed[0] == '0' && typed[1] != '.') typed.erase(0, 1);
        typed += "e" + std::to_string(exponent(rng));
        float nearest = 0;
        const auto r = std::from_chars(typed.data(), typed.data() + typed.size(), nearest);
        if (r.ec == std::errc()) expectNearest(typed);  // within float range
    }
}

TEST(JsonDecode, NumberTokensThatDoNotParseFailTheDecode) {
    // The first two lie one step outside the 64-bit range, and they fail rather than falling back
    // to a float. Underflow fails too: 1.5e-400 does not become 0. The last token lies just above
    // the largest double.
    const char* cases[] = {
        "9223372036854775808", "-9223372036854775809", "123456789012345678901234567890",
        "1.2.3", "1e", "1e+", "--1", "1-2", "-", "+1", ".5", "1e400", "1.5e-400", "12abc", "0x10", "1.79769313486233E+308",
    };
    for (const char* token : cases) {
        EXPECT_FALSE(JsonSerializer::JsonDecode(token).has_value()) << token;
        // The same token inside a list, where a bracket ends it instead of the end of the text.
        EXPECT_FALSE(JsonSerializer::JsonDecode(std::string("{\"k\":[") + token + "]}").has_value()) << token;
    }
}

// Text the game did not write reads strictly by default; the store's own buckets read as the
// stored-text rules allow. What the writer writes reads the same either way.
TEST(JsonDecode, StrictReadingRefusesWhatJsonDoesNotAllow) {
    const struct {
        std::string json;
        bool stored;  // read by the store's reading
    } refusedWhenStrict[] = {
        {"[012]", true}, {"[-01]", true}, {"[1.]", true}, {"[-.123]", true}, {"[2.e3]", true}, {"[0.e1]", true},
        {"[1.5e]", false}, {"[-]", false}, {"[\"raw\ttab\"]", true}, {"[\"nul\x01\"]", true},
        {std::string("[\"a\0b\"]", 7), true}, {"[\"\n\"]", true}, {"[\"bad \xff\"]", true},
        {"[\"cut \xc3\"]", true}, {"{\"k\xfe\": 1}", true},
    };
    for (const auto& c : refusedWhenStrict) {
        EXPECT_FALSE(JsonSerializer::JsonDecode(c.json).has_value()) << c.json;
        EXPECT_EQ(JsonSerializer::JsonDecode(c.json, JsonReading::Stored).has_value(), c.stored) << c.json;
    }
    for (const char* json : {"[0]", "[-0]", "[10]", "[-0.5]", "[1e5]", "[1E+15]", "[1E-05]", "[0.349999994039536]",
                             "[2.5e-3]", "[\"\\t \\u0001 \xc3\xa9\"]"}) {
        const auto strict = JsonSerializer::JsonDecode(json);
        ASSERT_TRUE(strict.has_value()) << json;
        EXPECT_EQ(strict, JsonSerializer::JsonDecode(json, JsonReading::Stored)) << json;
    }
    // Everything the writer produces reads back strictly.
    JsonDictionary d;
    d.Set("text", JsonValue(std::string("tab\t nul") + '\0' + " \xc3\xa9 \x7f"));
    d.Set("small", JsonValue(1e-5f));
    d.Set("big", JsonValue(1e15));
    d.Set("float", JsonValue(0.35f));
    const JsonValue value(std::move(d));
    const auto written = JsonSerializer::JsonEncode(value);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(JsonSerializer::JsonDecode(*written).has_value()) << *written;
}

TEST(JsonDecode, StringEscapes) {
    const struct {
        const char* json;
        std::string text;
    } cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u00e9\u00E9")", "\xc3\xa9\xc3\xa9"},
        {R"("\u0000")", std::string(1, '\0')},
        {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},  // a surrogate pair joins into one character
        {R"("\uD83D\uDE00")", "\xf0\x9f\x98\x80"},
        {R"("\ud83dx")", "\xef\xbf\xbdx"},            // lone high surrogate
        {R"("\ud83d\u0041")", "\xef\xbf\xbd" "A"},    // high surrogate then a non-surrogate
        {R"("\ude00")", "\xef\xbf\xbd"},              // lone low surrogate
        {R"("\ud83d\ud83d\ude00")", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
        {"\"raw \xc3\xa9 \xf0\x9f\x98\x80\"", "raw \xc3\xa9 \xf0\x9f\x98\x80"},  // valid UTF-8 kept
        {"\"bad \xff \xc3\"", "bad \xef\xbf\xbd \xef\xbf\xbd"},                  // stray bytes replaced
        {"\"tab\there\nnewline\"", "tab\there\nnewline"},                        // raw controls accepted
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> value = JsonSerializer::JsonDecode(c.json, JsonReading::Stored);
        ASSERT_TRUE(value.has_value()) << c.json;
        EXPECT_EQ(*value, JsonValue(c.text)) << c.json;
    }
    // The reader finds where an escaped string ends before decoding it, 16 bytes at a time: runs of
    // backslashes before quotes, stray bytes that lengthen the text, at every offset across a block.
    const struct {
        const char* json;
        std::string text;
    } tails[] = {{R"(\")", "\""}, {R"(\\)", "\\"}, {R"(\\\")", "\\\""}, {"\\\"\xff\xfe", "\"\xef\xbf\xbd\xef\xbf\xbd"},
                 {"\xff\xff\xff\xff\xff\xff\xff\xff", [] {
                      std::string s;
                      for (int i = 0; i < 8; ++i) s += "\xef\xbf\xbd";
                      return s;
                  }()}};
    for (int pad = 0; pad < 40; ++pad)
        for (const auto& tail : tails) {
            const std::string p(static_cast<size_t>(pad), 'p');
            const std::string json = "[\"" + p + "\\\"q" + tail.json + "z\", 1]";
            const std::optional<JsonValue> value = JsonSerializer::JsonDecode(json, JsonReading::Stored);
            ASSERT_TRUE(value.has_value()) << json;
            EXPECT_EQ(*value, JsonValue(JsonList{p + "\"q" + tail.text + "z", 1})) << json;
        }
    EXPECT_FALSE(JsonSerializer::JsonDecode(R"(["a\"b\\\"c)").has_value());  // never closed
}

TEST(JsonDecode, StructureAndWhitespace) {
    // Uses all four whitespace characters, before and after the root value as well as around the
    // punctuation inside it.
    const std::optional<JsonValue> value =
        JsonSerializer::JsonDecode(" \t\r\n{ \"b\" : [ 1 , 2.5 , \"x\" , true , false , null ] ,\n\"a\":{}, \"e\":[]}\n ");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, JsonValue(JsonDictionary{{"b", JsonList{1, 2.5f, "x", true, false, nullptr}},
                                               {"a", JsonDictionary{}},
                                               {"e", JsonList{}}}));
    // A decoded null is an optional that holds a null value, which differs from the empty optional
    // of a failed decode.
    EXPECT_EQ(JsonSerializer::JsonDecode("null"), JsonValue());
}

// A repeated key keeps its first place and takes the last value, in small objects (scanned) and
// large ones (hashed) alike; lookups afterwards see the merged members.
TEST(JsonDecode, RepeatedKeys) {
    EXPECT_EQ(JsonSerializer::JsonDecode(R"({"a":1, "b":2, "a":3, "a":4})"),
              JsonValue(JsonDictionary{{"a", 4}, {"b", 2}}));

    // Sizes through every way repeats are found; every seventh value a dictionary with repeats of its
    // own, so nested members are settled apart from their parent's.
    for (int count : {40, 100, 400}) {
        // A quarter of the members are repeats: for a count of 40 there are 30 names, and members
        // 30 to 39 reuse k0 to k9.
        const int distinct = count * 3 / 4;
        std::string text = "{";
        JsonDictionary expected;
        for (int i = 0; i < count; ++i) {
            const std::string key = "k" + std::to_string(i % distinct);
            text += "\"" + key + "\":";
            // The repeat can differ in kind from the first value. With a count of 40, k1 is first
            // the number 1 and then, at member 31, a dictionary.
            if (i % 7 == 3) {
                text += "{\"x\":1, \"y\":2, \"x\":" + std::to_string(i) + "}";
                expected.Set(key, JsonDictionary{{"x", i}, {"y", 2}});
            } else {
                text += std::to_string(i);
                expected.Set(key, i);
            }
            text += i + 1 < count ? ", " : "}";
        }
        const std::optional<JsonValue> value = JsonSerializer::JsonDecode(text);
        ASSERT_TRUE(value.has_value()) << count;
        EXPECT_EQ(*value, JsonValue(expected)) << count;
        const JsonDictionary& read = value->Get<JsonDictionary>();
        ASSERT_EQ(read.Size(), static_cast<size_t>(distinct));
        // k5 is among the repeated keys, so its later value must win: 35 for a count of 40, a
        // dictionary whose x is 80 for 100, and 305 for 400.
        EXPECT_EQ(*read.Find("k5"), *expected.Find("k5")) << count;
        // The last distinct key occurs once and keeps its own index. None of 29, 74 and 299 leaves
        // 3 when divided by 7, so a plain number is expected here.
        EXPECT_EQ(*read.Find("k" + std::to_string(distinct - 1)), JsonValue(distinct - 1)) << count;
        // The first name that was never used, so a lookup that misses must give null.
        EXPECT_EQ(read.Find("k" + std::to_string(distinct)), nullptr) << count;
        // A decode that fails half way leaves nothing behind for the next one.
        EXPECT_FALSE(JsonSerializer::JsonDecode(text.substr(0, text.size() / 2)).has_value());
        // Decodes the full text again right after the failed half, so state kept between calls
        // would show up here.
        EXPECT_EQ(JsonSerializer::JsonDecode(text), value) << count;
    }
}

TEST(JsonDecode, SyntaxErrorsFail) {
    // Mixes text that stops too early, misplaced or missing separators, wrong literals, bad
    // escapes, and input left over after a complete value, such as "[1]]" and "{}{}".
    const char* cases[] = {
        "", " ", "{", "}", "[", "[1", "[1,", "[1,]", "[,1]", "{\"a\":1,}", "{,}", "{\"a\" 1}", "{\"a\":}",
        "{a:1}", "{1:1}", "[1 2]", "[1]]", "{} x", "{}{}", "tru", "nul", "fals", "truex", "True", "'a'",
        "\"open", "\"bad \\x escape\"", "\"\\u12\"", "\"\\u12g4\"", "\"\\", "NaN", "Infinity", "\x01",
        "{\"a\":1 \"b\":2}",
    };
    for (const char* json : cases) EXPECT_FALSE(JsonSerializer::JsonDecode(json).has_value()) << json;
}

TEST(JsonDecode, NestingLimitFailsInsteadOfOverflowingTheStack) {
    const int limit = JsonSerializer::MAX_DEPTH;
    EXPECT_TRUE(JsonSerializer::JsonDecode(Nested(limit, "[", "]")).has_value());
    EXPECT_FALSE(JsonSerializer::JsonDecode(Nested(limit + 1, "[", "]")).has_value());
    // Objects count towards the same limit as lists.
    EXPECT_TRUE(JsonSerializer::JsonDecode(Nested(limit, "{\"k\":", "}")).has_value());
    EXPECT_FALSE(JsonSerializer::JsonDecode(Nested(limit + 1, "{\"k\":", "}")).has_value());
    // Nothing is ever closed here, so the limit has to be enforced on the way down and not once a
    // container is complete.
    EXPECT_FALSE(JsonSerializer::JsonDecode(std::string(100000, '[')).has_value());
    EXPECT_FALSE(JsonSerializer::JsonDecode(Nested(100000, "[{\"k\":", "}]")).has_value());
}

// ---- round trips ----

namespace {

// Random trees made only of values that read back as the same kind: integral floats below 1E+15
// are written without a fraction (and read back as integers), small 64-bit integers read back as
// 32-bit ones, and doubles read back as floats.
class TreeMaker {
public:
    explicit TreeMaker(std::uint32_t seed) : m_rng(seed) {}

    JsonValue Make(int depth) {
        // From depth 5 on, the range leaves out the two container kinds, so every branch ends
        // there at the latest.
        const int kind = Pick(0, depth >= 5 ? 6 : 8);
        switch (kind) {
            case 0: return JsonValue();
            case 1: return Pick(0, 1) == 1;
            case 2: return static_cast<std::int32_t>(m_rng());
            case 3: {
                // Starts one above the largest 32-bit integer, since smaller values would read
                // back as 32-bit. It stops at fifteen digits, since a sixteenth would switch the
                // writer to the exponent form, which reads back as a float.
                std::int64_t v = std::uniform_int_distribution<std::int64_t>(2147483648LL, 999999999999999LL)(m_rng);
                return Pick(0, 1) ? v : -v;
            }
            case 4: return MakeFloat();
            case 5:
            case 6: return MakeString();
            case 7: {
                JsonList list;
                for (int i = Pick(0, 5); i > 0; --i) list.push_back(Make(depth + 1));
                return list;
            }
            default: {
                JsonDictionary dictionary;
                // Random keys can coincide, above all the empty one. Set then replaces the earlier
                // value, so the dictionary may hold fewer members than were drawn.
                for (int i = Pick(0, 5); i > 0; --i) dictionary.Set(MakeString(), Make(depth + 1));
                return dictionary;
            }
        }
    }

private:
    // Both bounds are inclusive.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // Draws until a float turns up whose text has a point or an exponent. For example, 0.75 * 2^1
    // = 1.5 is kept, while 0.75 * 2^2 = 3 is drawn again because "3" would read back as an
    // integer. From 1e15 on, whole numbers are fine, as they are written with an exponent.
    // isnormal shuts out zero and subnormals.
    float MakeFloat() {
        for (;;) {
            const float mantissa = std::uniform_real_distribution<float>(-1.0f, 1.0f)(m_rng);
            const float f = std::ldexp(mantissa, Pick(-120, 120));
            if (std::isnormal(f) && (std::trunc(f) != f || std::fabs(f) >= 1e15f)) return f;
        }
    }

    std::string MakeString() {
        static const char32_t pool[] = {'a', 'Z', '0', ' ', '"', '\\', '/', '\b', '\f', '\n', '\r', '\t', 0, 1,
                                        0x1f, 0x7f, 0xe9, 0x20ac, 0xfffd, 0x1f600, 0x10ffff};
        std::string text;
        for (int i = Pick(0, 12); i > 0; --i) {
            // Pick includes its upper bound, hence the - 1 to stay inside the pool.
            const char32_t cp = pool[Pick(0, static_cast<int>(std::size(pool)) - 1)];
            AppendUtf8(text, cp);
        }
        return text;
    }

    // Each further byte carries six bits behind the mark 0x80, and the lead byte's mark tells the
    // length. For 0x20ac that gives 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, so E2 82 AC. Surrogates
    // and values above 0x10FFFF are not checked for; the caller must not pass them.
    static void AppendUtf8(std::string& out, char32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Every draw advances this one generator, so adding or reordering a draw changes all the
    // values that follow.
    std::mt19937 m_rng;
};

}  // namespace

TEST(JsonRoundTrip, RandomTreesSurviveEncodeThenDecode) {
    // One maker serves all rounds, so each tree continues the random sequence where the previous
    // one stopped.
    TreeMaker maker(20240611);
    for (int i = 0; i < 300; ++i) {
        const JsonValue tree = maker.Make(0);
        // Both layouts must lead back to the same tree.
        for (const bool pretty : {false, true}) {
            const std::optional<std::string> text = JsonSerializer::JsonEncode(tree, pretty);
            ASSERT_TRUE(text.has_value()) << i;
            const std::optional<JsonValue> back = JsonSerializer::JsonDecode(*text);
            ASSERT_TRUE(back.has_value()) << *text;
            ASSERT_EQ(*back, tree) << *text;
            // The text is stable: writing what was read gives the same text again.
            ASSERT_EQ(JsonSerializer::JsonEncode(*back, pretty), text);
        }
    }
}

// Whatever the writer produces for a number reads back as a number of the same value, even the
// exponent forms without a decimal point and doubles beyond float range.
TEST(JsonRoundTrip, EveryWrittenNumberReadsBack) {
    // The largest double is written with fifteen digits as 1.79769313486232E+308, which has been
    // rounded up past the finite range, yet it must still read back as a finite number. The values
    // below 1e-300 need the reader to keep a double, since a float would turn them into zero.
    const double values[] = {1e-5,   1e15,   1e20, -1e-300, 1.7976931348623157e308, -1.7976931348623157e308,
                             5e-324, 1e-310, 0.1,  123456789012.0};
    for (const double v : values) {
        const std::string text = Encode(v);
        const std::optional<JsonValue> back = JsonSerializer::JsonDecode(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_TRUE(back->IsNumber()) << text;
        // What was read must print the same as its plain double, whichever number kind the reader
        // chose for it.
        EXPECT_EQ(Encode(*back), Encode(static_cast<double>(back->NumberAsDouble().value()))) << text;
        // Only the ratio is compared, because a value read as a float keeps about seven digits.
        // The division means that zero cannot be added to the list.
        EXPECT_NEAR(*back->NumberAsDouble() / v, 1.0, 1e-6) << text;
    }
}
