/*
 * Pins down how numbers become text: plain default text, numeric patterns and composite strings
 * with indexed items. Most tests walk a table of input, format and expected text, and each failure
 * message names its row. Integers, floats and doubles are covered separately because they differ
 * in range and rounding. Malformed formats are expected to log an error and still give usable
 * text, which the last test checks through a log capture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "framework/core/TextFormat.h"

namespace TF = OVCore::TextFormat;

namespace {
constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
// The magnitude of MIN is one more than MAX, so code that negates the value before printing its
// digits would overflow. It therefore appears in several rows below.
constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
}  // namespace

// Digits fill a pattern from the right, and any surplus goes to the leftmost placeholder: 123456
// in "00-00" gives 1234-56. A 0 placeholder forces a digit while # does not, so zero gives "0" in
// one case and an empty text in the other. The minus sign goes before a literal prefix, as in -$5.
TEST(TextFormat, IntegerFormats) {
    const struct {
        std::int64_t value;
        const char* format;
        const char* text;
    } cases[] = {
        {1234, "", "1234"},
        {-1234, "", "-1234"},
        {MIN, "", "-9223372036854775808"},
        // Grouping.
        {0, "#,##0", "0"},
        {999, "#,##0", "999"},
        {1000, "#,##0", "1,000"},
        {1234567, "#,##0", "1,234,567"},
        {-1234567, "#,##0", "-1,234,567"},
        {MAX, "#,##0", "9,223,372,036,854,775,807"},
        {MIN, "#,##0", "-9,223,372,036,854,775,808"},
        {1234567, "n0", "1,234,567"},
        {1234567, "N0", "1,234,567"},
        {-1200, "n0", "-1,200"},
        {MIN, "n0", "-9,223,372,036,854,775,808"},
        {1234, "n", "1,234.00"},
        {1234, "n2", "1,234.00"},
        {1234, "f1", "1234.0"},
        // Minimum digits.
        {5, "00", "05"},
        {0, "00", "00"},
        {59, "00", "59"},
        {125, "00", "125"},
        {-5, "00", "-05"},
        {7, "D3", "007"},
        {-7, "d3", "-007"},
        {MIN, "D", "-9223372036854775808"},
        {0, "#", ""},
        {0, "0", "0"},
        // Literals around and inside patterns.
        {1234, "$#,##0", "$1,234"},
        {-5, "$#,##0", "-$5"},
        {1234, "#,##0 'coins'", "1,234 coins"},
        {1234, "#,##0\\#", "1,234#"},
        {42, "0.00", "42.00"},
        {42, "#,##0.##", "42"},
        {123456, "00-00", "1234-56"},
    };
    for (const auto& c : cases) EXPECT_EQ(TF::Number(c.value, c.format), c.text) << c.value << " " << c.format;
}

TEST(TextFormat, SmallIntegerTypesFormatAsIntegers) {
    EXPECT_EQ(TF::Number(1234, "#,##0"), "1,234");
    // The value does not fit a signed 32-bit integer; narrowed to one it would print as
    // -294,967,296.
    EXPECT_EQ(TF::Number(static_cast<unsigned>(4000000000u), "n0"), "4,000,000,000");
    EXPECT_EQ(TF::Format("{0}", short{-3}), "-3");
}

// The default text is the shortest one that reads back as the same float, so 123456789.0f, which a
// float cannot hold exactly, gives 123456790. Exponents start at 1E+16 for large values and at
// 1E-05 for small ones, while 1e15 and 0.0001 are still written out.
TEST(TextFormat, FloatDefaultText) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {2.5f, "2.5"},
        {0.1f, "0.1"},  // the float's shortest text, not the double's 0.10000000149011612
        {1.0f, "1"},
        {-0.0f, "-0"},
        {10.5f, "10.5"},
        {123456789.0f, "123456790"},
        {1e15f, "1000000000000000"},
        {1e16f, "1E+16"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(TF::Default(c.value), c.text) << c.text;
    // Doubles get their own shortest text: one third needs sixteen digits, where a float would
    // need fewer.
    EXPECT_EQ(TF::Default(0.1), "0.1");
    EXPECT_EQ(TF::Default(1.0 / 3.0), "0.3333333333333333");
}

// Rounding works on the decimal text of the value, not on its binary form, so 2.675 becomes 2.68.
// A carry may lengthen the number: 9.995 gives 10.00, and 999999.5 gains a second group separator.
TEST(TextFormat, FractionFormatsRoundHalfAwayFromZeroOnTheShownDigits) {
    const struct {
        double value;
        const char* format;
        const char* text;
    } cases[] = {
        {2.675, "F2", "2.68"},  // the binary value is just below 2.675; the text the value reads as is not
        {2.5, "n0", "3"},
        {-2.5, "n0", "-3"},
        {0.5, "0", "1"},
        {0.4, "0", "0"},
        {-0.4, "0", "0"},  // no "-0" for a value that rounds to zero
        {9.995, "0.00", "10.00"},
        {999999.5, "#,##0", "1,000,000"},
        {1234.5678, "n2", "1,234.57"},
        {1234.5, "#,##0.##", "1,234.5"},
        {0.05, "#.##", ".05"},
        {12.5, ".00", "12.50"},
        {1e20, "#,##0", "100,000,000,000,000,000,000"},
        {1.5e-7, "0.00", "0.00"},
        {42.0, "", "42"},
        {42.25, "G", "42.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(TF::Number(c.value, c.format), c.text) << c.value << " " << c.format;
    // A tie goes away from zero; rounding to the even neighbour would give 10.
    EXPECT_EQ(TF::Number(10.5f, "n0"), "11");
    // Infinity has no digits to group, so the format is passed over and the default text is used.
    EXPECT_EQ(TF::Number(std::numeric_limits<float>::infinity(), "n0"), "Infinity");
}

TEST(TextFormat, CompositeTexts) {
    EXPECT_EQ(TF::Format("${0}", "1,234"), "$1,234");
    EXPECT_EQ(TF::Format("{0}s", 2.5f), "2.5s");
    EXPECT_EQ(TF::Format("Level {0}", 3), "Level 3");
    EXPECT_EQ(TF::Format("{0:n0}", std::int64_t{1234567}), "1,234,567");
    EXPECT_EQ(TF::Format("{0:00}:{1:00}", 2, 5), "02:05");
    EXPECT_EQ(TF::Format("{1} of {0}, {1} again", 10, "three"), "three of 10, three again");
    // A doubled brace stands for one literal brace, so only the last item is replaced.
    EXPECT_EQ(TF::Format("{{0}} is {0}", 7), "{0} is 7");
    // A positive width pads on the left and a negative one on the right. The text 42 already fills
    // a width of 2 and gets no padding.
    EXPECT_EQ(TF::Format("[{0,5}][{0,-5}][{0,2}]", 42), "[   42][42   ][42]");
    EXPECT_EQ(TF::Format("{0:n0}", "text ignores formats"), "text ignores formats");
    EXPECT_EQ(TF::Format("no items"), "no items");
    EXPECT_EQ(TF::Format(""), "");
}

// A bad item must not throw or lose text: it stays in the output exactly as written and costs one
// error entry.
TEST(TextFormat, MalformedItemsAreLoggedAndKeptAsWritten) {
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"{1}", "{1}"},                  // no such argument
        {"a {0", "a {0"},                // unclosed
        {"b } c", "b } c"},              // stray close
        {"{x}", "{x}"},                  // not an index
        {"{}", "{}"},                    // empty item
        {"{0,}", "{0,}"},                // width without digits
        {"{99999999999}", "{99999999999}"},  // index far too large
    };
    for (const auto& c : cases) {
        // The capture is created anew for each row, so the count of one belongs to that row alone.
        engine::LogCapture log;
        EXPECT_EQ(TF::Format(c.format, 5), c.text) << c.format;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << c.format;
    }
    engine::LogCapture log;
    // Items are handled one by one, so a bad one does not stop the valid one before it from being
    // replaced.
    EXPECT_EQ(TF::Format("{0} and {1}", 5), "5 and {1}");
    // An unsupported format falls back to the default text. The log already holds the error for
    // {1}, so the next check looks for the message instead of counting entries.
    EXPECT_EQ(TF::Number(std::int64_t{5}, "X2"), "5");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"X2\" is not a number format"));
}
