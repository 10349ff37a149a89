// JSON the game did not write: strict, depth-limited parsing, and one check of type and range per value.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Builds `depth` opening brackets, the inner text and as many closing ones, so Nested(3) is
// [[[1]]]. Both runs are made by the string constructor, without recursion, so even a depth of
// 100000 costs the test itself no stack.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonFile, ParsesStrictJsonWithinTheDepthLimit) {
    struct Case {
        std::string text;
        const char* error;  // empty: parses
    } cases[] = {
        {R"({"a": [1, 2.5, -0.5e3, "x\n"], "b": null})", ""},
        {Nested(MAX_JSON_DEPTH), ""},
        // Brackets inside strings, escaped quotes included, are not nesting.
        {"[\"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"]", ""},
        {Nested(MAX_JSON_DEPTH + 1), "nested deeper than 64 levels"},
        {Nested(100000), "nested deeper than 64 levels"},
        {"{\"a\":" + Nested(100000, "{}") + "}", "nested deeper than 64 levels"},
        {"[012]", "parse error"},
        {"[1.]", "parse error"},
        {"[-.123]", "parse error"},
        {"[2.e3]", "parse error"},
        {"[\"raw\ttab\"]", "parse error"},
        {"[\"\xff\"]", "parse error"},
        {"[1e400]", "number overflow"},
        {"{\"a\": 1", "parse error"},
        {"", "parse error"},
    };
    for (const Case& c : cases) {
        // The label is cut to 60 characters because the Nested(100000) text is 200001 characters
        // long and would bury any failure message.
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string error;
        const auto j = ParseJsonText(c.text, error);
        // An empty expected error marks a text that must parse. For the others the text is a
        // fragment to be found somewhere in the message, so the position details around it may
        // vary.
        if (*c.error == 0) {
            EXPECT_TRUE(j.has_value()) << error;
        } else {
            EXPECT_FALSE(j.has_value());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // The message must not carry the JSON library's own exception prefix and must stay on
            // one line, so that it can stand inside a single log entry.
            EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
        }
    }
}

TEST(JsonFile, NumbersOutsideTheirRangeOrTypeKeepTheDefaultWithOneLine) {
    // Both ends belong to the range: the cases 0.1 and 100 are accepted, while 0 and -3 fall below
    // it and 1e308 lies above.
    const NumberRange speed{0.1, 100.0};
    struct Case {
        const char* member;  // JSON text of the value of "k", or empty for none
        float expected;
        const char* line;    // empty: no line
    } cases[] = {
        {"", 10.f, ""},
        {"4", 4.f, ""},
        {"0.1", 0.1f, ""},
        {"100", 100.f, ""},
        {"0", 10.f, "\"k\" must be a number from 0.1 to 100, not 0; using 10"},
        {"-3", 10.f, "not -3"},
        {"1e308", 10.f, "not 1e+308"},
        {"1e39", 10.f, "not 1e+39"},  // past a float: would be infinity
        {"\"fast\"", 10.f, "not \"fast\""},
        {"null", 10.f, "not null"},
        {"true", 10.f, "not true"},
        {"[4]", 10.f, "not a list"},
        {"{\"v\": 4}", 10.f, "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        std::string error;
        // With no member text the document is just {}, so "k" is absent. That case expects true,
        // the untouched 10 and no log line: a missing member is not an error.
        const auto j = ParseJsonText(*c.member ? std::string("{\"k\": ") + c.member + "}" : "{}", error);
        ASSERT_TRUE(j.has_value()) << error;
        LogCapture log;
        // The variable's value before the call serves as the default. A rejected value leaves it
        // alone, and the message quotes it as "using 10".
        float value = 10.f;
        EXPECT_EQ(ReadField(*j, "k", value, speed, "Config/x.json"), *c.line == 0);
        EXPECT_EQ(value, c.expected);
        if (*c.line == 0) {
            EXPECT_TRUE(log.Entries().empty());
        } else {
            ASSERT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains("Config/x.json: \"k\"")) << log.Entries()[0].message;
            EXPECT_TRUE(log.Contains(c.line)) << log.Entries()[0].message;
        }
    }
}

TEST(JsonFile, OtherKindsOfValueAreCheckedTheSameWay) {
    std::string error;
    const auto j = ParseJsonText(R"({"n": 3, "half": 2.5, "v": [1, 2, 3], "short": [1, 2], "far": [0, 1e30, 0],
                                     "b": true, "s": "text", "wrongB": 1, "wrongS": 5, "notObject": 1})",
                                 error);
    ASSERT_TRUE(j.has_value()) << error;
    LogCapture log;
    // The two start values differ so that "using 7" can only come from `half` itself. 2.5 lies
    // inside 0 to 10, so it is refused for not being whole, not for its range.
    int n = 0, half = 7;
    EXPECT_TRUE(ReadField(*j, "n", n, {0, 10}, "f"));
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(ReadField(*j, "half", half, {0, 10}, "f"));
    EXPECT_EQ(half, 7);
    EXPECT_TRUE(log.Contains("\"half\" must be a whole number from 0 to 10, not 2.5; using 7"));

    glm::vec3 v{0.f}, shortV{1.f}, far{1.f};
    EXPECT_TRUE(ReadField(*j, "v", v, {-10, 10}, "f"));
    EXPECT_EQ(v, glm::vec3(1, 2, 3));
    EXPECT_FALSE(ReadField(*j, "short", shortV, {-10, 10}, "f"));
    // One bad component rejects the whole vector: the zeros around 1e30 are in range, yet `far`
    // must stay (1, 1, 1) and not become a mixture of old and new values.
    EXPECT_FALSE(ReadField(*j, "far", far, {-10, 10}, "f"));
    EXPECT_EQ(shortV, glm::vec3(1.f));
    EXPECT_EQ(far, glm::vec3(1.f));
    EXPECT_TRUE(log.Contains("\"far\" must be a list of three numbers from -10 to 10, not a list; using [1, 1, 1]"));

    bool b = false, wrongB = true;
    std::string s, wrongS = "keep";
    EXPECT_TRUE(ReadField(*j, "b", b, "f"));
    EXPECT_TRUE(ReadField(*j, "s", s, "f"));
    EXPECT_FALSE(ReadField(*j, "wrongB", wrongB, "f"));
    EXPECT_FALSE(ReadField(*j, "wrongS", wrongS, "f"));
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "text");
    EXPECT_TRUE(wrongB);
    EXPECT_EQ(wrongS, "keep");
    // One line for each refused read: half, short, far, wrongB and wrongS.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);

    // Reading from something that is not an object finds nothing.
    float untouched = 2.f;
    // The value here is the number 1, which has no members, so "k" counts as absent and the call
    // returns true without a further log line.
    EXPECT_TRUE(ReadField(j->at("notObject"), "k", untouched, {0, 1}, "f"));
    EXPECT_EQ(untouched, 2.f);
}

}  // namespace
