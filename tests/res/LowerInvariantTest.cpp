#include "res/LowerInvariant.h"

#include <gtest/gtest.h>

namespace orv {

TEST(LowerInvariant, EveryScriptLowersByTheSimpleMappingAndStaysValidUtf8) {
    const std::pair<const char*, const char*> cases[] = {
        {"UI/Icons/Hero_01.PNG", "ui/icons/hero_01.png"},
        {"\xC3\x80\xC3\x9E\xC3\x97", "\xC3\xA0\xC3\xBE\xC3\x97"},  // À Þ ×(unchanged)
        {"\xC4\xB0stanbul", "istanbul"},                           // İ to plain i
        {"\xCE\x86\xCE\x88\xCE\x8F", "\xCE\xAC\xCE\xAD\xCF\x8E"},  // Ά Έ Ώ
        {"\xD4\xB1\xD5\x96", "\xD5\xA1\xD6\x86"},                  // Armenian Ա Ֆ
        {"\xC7\x84\xC8\xA0\xC6\x81", "\xC7\x86\xC6\x9E\xC9\x93"},  // Ǆ Ƞ Ɓ
        {"\xD0\x81\xD0\xAF", "\xD1\x91\xD1\x8F"},                  // Ё Я
        {"\xE1\xBA\x9E", "\xC3\x9F"},                              // ẞ to ß
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                  // Deseret, 4 bytes
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},  // no case
        // Ill-formed bytes pass through unchanged.
        {"A\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3"},
        {"\xC0\xAFX", "\xC0\xAFx"},
    };
    for (const auto& [upper, lower] : cases) {
        EXPECT_EQ(lower, ToLowerInvariant(upper)) << upper;
    }
}

}  // namespace orv
