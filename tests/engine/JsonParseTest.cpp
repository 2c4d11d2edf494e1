/*
 * Checks that JSON parsing limits nesting and reports a reason instead of a document when the text
 * is bad, and that number conversions give no value when the target type cannot hold the number.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/JsonParse.h"

namespace orv::engine::json {
namespace {

// A depth of 2 gives [[]], a valid document nested exactly that deep.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonParse, AnyNestingAndAnyNumberGiveADocumentOrOneReason) {
    // The number 1e999 is too large for a double and fails, while 18446744073709551616, one more
    // than an unsigned 64-bit integer holds, still parses as a floating-point value.
    struct Case {
        std::string text;
        bool parses;
        const char* reason;  // part of the message when it does not
    } cases[] = {
        {Nested(kMaxDepth), true, ""},
        {Nested(kMaxDepth + 1), false, "nested deeper than 256"},
        {Nested(100000), false, "nested deeper than 256"},
        {"{\"a\":" + std::string(100000, '['), false, "nested deeper"},
        // Brackets inside strings are text, escaped quotes included.
        {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", true, ""},
        {"{\"n\": 1e999}", false, "number overflow"},
        {"[-1e999]", false, "number overflow"},
        {"[18446744073709551616]", true, ""},
        {"{\"n\": ", false, "malformed JSON at byte"},
        {"", false, "malformed JSON"},
    };
    for (const Case& c : cases) {
        // Some texts are 100000 characters long, so only the start goes into the trace.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        auto doc = ParseBounded(c.text, error);
        EXPECT_EQ(c.parses, doc.has_value()) << error;
        if (!c.parses) {
            EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        }
        // The ordered form bounds the same way.
        std::string orderedError;
        EXPECT_EQ(c.parses, ParseBounded<nlohmann::ordered_json>(c.text, orderedError).has_value());
    }
}

TEST(JsonParse, NumbersConvertOnlyWhenTheyFit) {
    const auto doc = nlohmann::json::parse(
        R"([1.5, 1e300, -1e300, 9223372036854775807, 18446744073709551615, -5, 2147483648, "7"])");
    EXPECT_EQ(1.5f, FiniteFloat(doc[0]));
    // 1e300 fits a double but not a float.
    EXPECT_FALSE(FiniteFloat(doc[1]));
    EXPECT_FALSE(FiniteFloat(doc[2]));
    EXPECT_EQ(9223372036854775807LL, Integer(doc[3]));
    // The largest unsigned 64-bit value is above the signed limit.
    EXPECT_FALSE(Integer(doc[4]));
    EXPECT_FALSE(Integer(doc[0]));
    EXPECT_EQ(-5, Int32(doc[5]));
    // One more than the largest 32-bit integer, 2147483647.
    EXPECT_FALSE(Int32(doc[6]));
    EXPECT_FALSE(Int32(doc[7]));
    EXPECT_FALSE(FiniteFloat(doc[7]));
}

}  // namespace
}  // namespace orv::engine::json
