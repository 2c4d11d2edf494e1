/*
 * Checks which relative paths IsSafeRelativePath accepts.
 */
#include "core/PathCheck.h"

#include <gtest/gtest.h>

namespace orv {

TEST(PathCheck, AcceptsOnlyPathsThatStayInsideTheRoot) {
    for (const char* good :
         {"a.bytes", "ui/icons/hero.bytes", "Android", "a/./b", "a..b/c..", "version.json"}) {
        EXPECT_TRUE(IsSafeRelativePath(good, "Test")) << good;
    }
    // The length 3 keeps the NUL inside the string; built without it, the string would end at "a",
    // an ordinary name.
    for (const std::string& bad : std::initializer_list<std::string>{
             "", "/etc/passwd", "\\x", "C:/x", "..", "../x", "a/../../x", "a/..", "a\\..\\x",
             std::string("a\0b", 3)}) {
        EXPECT_FALSE(IsSafeRelativePath(bad, "Test")) << bad;
    }
}

}  // namespace orv
