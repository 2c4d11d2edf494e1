/*
 * Checks that versions compare part by part as numbers, so 1.2.10 beats 1.2.9, that a longer
 * version beats its own prefix, and that "a" or nothing equals 0.
 */
#include <gtest/gtest.h>

#include "platform/OrvUtils.h"

namespace orv {

TEST(OrvUtils, CompVersionComparesPartsAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"1.2.10", "1.2.9", 1}, {"1.2.9", "1.2.10", -1}, {"1.0", "1.0.0", -1}, {"1.0.0", "1.0", 1},
        {"1.a", "1.0", 0},      {"2.0", "2.0", 0},       {"", "0", 0},         {"10", "9.9.9", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, OrvUtils::CompVersion(c.a, c.b)) << c.a << " vs " << c.b;
    }
}

}  // namespace orv
