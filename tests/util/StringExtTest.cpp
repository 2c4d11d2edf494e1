/*
 * Runs one table of texts through the 32-bit and the 64-bit integer parser and checks that each
 * gives the number or the caller's default. White space around the number and a single sign are
 * accepted; other characters, values out of range, empty text and null give the default.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "util/StringExt.h"

namespace orv::test {

namespace {
constexpr std::int64_t kDefault = 7;
// One above the smallest 64-bit value, because the smallest itself is an expected result in the
// table.
constexpr std::int64_t kNo = std::numeric_limits<std::int64_t>::min() + 1;  // "gives the default"

// The widths have separate expectations since 2147483648 is too large for 32 bits but fits in 64.
struct Case {
    std::optional<std::string> text;
    std::int64_t int32;  // kNo: the default
    std::int64_t int64;
};
}  // namespace

TEST(StringExt, ParsesDecimalIntegersAndGivesTheDefaultForAnythingElse) {
    const Case cases[] = {
        {"42", 42, 42},
        {" 42 ", 42, 42},
        {"\t\r\n-17\v\f", -17, -17},
        {"+5", 5, 5},
        {"-0", 0, 0},
        {"007", 7, 7},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483648LL, -2147483648LL},
        {"2147483648", kNo, 2147483648LL},
        {"-2147483649", kNo, -2147483649LL},
        {"9223372036854775807", kNo, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", kNo, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", kNo, kNo},
        {"-9223372036854775809", kNo, kNo},
        {"99999999999999999999999", kNo, kNo},
        {"12a", kNo, kNo},
        {"a12", kNo, kNo},
        {"1 2", kNo, kNo},
        {"1.0", kNo, kNo},
        {"1e3", kNo, kNo},
        {"0x10", kNo, kNo},
        {"+-1", kNo, kNo},
        {"--1", kNo, kNo},
        {"- 1", kNo, kNo},
        {"+", kNo, kNo},
        {"-", kNo, kNo},
        {"", kNo, kNo},
        {"   ", kNo, kNo},
        {"\xd9\xa1\xd9\xa2", kNo, kNo},  // Arabic-Indic digits are not decimal digits here
        {std::string("1\0", 2), kNo, kNo},
        {std::nullopt, kNo, kNo},
    };
    for (const Case& c : cases) {
        // Null stays distinct from empty text. The view points into the table row, which outlives
        // both calls.
        std::optional<std::string_view> text;
        if (c.text) {
            text = *c.text;
        }
        std::string label = c.text ? "\"" + *c.text + "\"" : "null";
        EXPECT_EQ(c.int32 == kNo ? kDefault : c.int32, StringExt::ToInt32(text, kDefault)) << label;
        EXPECT_EQ(c.int64 == kNo ? kDefault : c.int64, StringExt::ToInt64(text, kDefault)) << label;
    }
}

}  // namespace orv::test
