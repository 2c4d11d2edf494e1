// Scripts measure text with a font they were handed.

#include <gtest/gtest.h>

#include "engine/text/Font.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/support/TestFonts.h"

namespace orv {
namespace {

// Measurements made through Lua are compared with the same calls in C++ rather than with fixed
// numbers, so the test does not depend on the exact metrics of the installed font file.
TEST(FontBindingTest, ScriptsMeasureTextAndAskForCharacters) {
    const std::string bytes = test::ReadSystemFont(test::kLatinFont);
    std::string error;
    auto font =
        engine::Font::Decode(engine::Blob(engine::Bytes(bytes.begin(), bytes.end())), error);
    ASSERT_NE(font, nullptr) << error;
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    // Scripts get a bare pointer, so `font` has to stay in scope for as long as Lua code uses the
    // global.
    bind::Stack<engine::Font*>::Push(lua.state.L(), font.get());
    lua_setglobal(lua.state.L(), "font");

    EXPECT_EQ(lua.Eval("font.familyName"), "Noto Sans");
    // The doubled backslash leaves the escape for Lua to decode. U+0628 is an Arabic letter, which
    // the Latin font lacks.
    EXPECT_EQ(lua.Eval("font:HasCharacters('Hello') and not font:HasCharacters('\\u{0628}')"),
              "true");
    const float width = font->Measure("two words", {.size = 18}).x;
    // The width passes through std::to_string, which keeps six decimals, hence a tolerance instead
    // of equality.
    EXPECT_EQ(lua.Eval("math.abs(font:GetTextSize('two words', 18).x - " + std::to_string(width) +
                       ") < 1e-3"),
              "true");
    // The limit is the width of "words" plus 1: enough for either word alone but not for both, so
    // the text wraps at the space into two lines.
    EXPECT_EQ(lua.Eval("font:GetLineCount('two words', 18, " +
                       std::to_string(font->Measure("words", {.size = 18}).x + 1) + ")"),
              "2");
    EXPECT_EQ(lua.Eval("font:GetTextSize('a\\nb', 18).y == 2 * font:LineHeight(18)"), "true");
    EXPECT_EQ(lua.Eval("font.atlasTexture.width >= 256 and font.atlasVersion > 0"), "true");
    // Leaving out the arguments must raise a Lua error, not measure something by default.
    EXPECT_NE(lua.ErrorOf("font:GetTextSize()"), "");

    // An Arabic font measures Latin letters through a fallback.
    const std::string arabicBytes = test::ReadSystemFont(test::kArabicFont);
    auto arabic = engine::Font::Decode(
        engine::Blob(engine::Bytes(arabicBytes.begin(), arabicBytes.end())), error);
    ASSERT_NE(arabic, nullptr) << error;
    bind::Stack<engine::Font*>::Push(lua.state.L(), arabic.get());
    lua_setglobal(lua.state.L(), "arabic");
    // "words" is measured before and after the Latin font is added as a fallback. The second width
    // must match the Latin font's own, and the first must differ from it, which shows that the
    // fallback made the change.
    lua.Run(R"(
        boxes = arabic:GetTextSize("words", 18).x
        arabic:AddFallback(font)
        letters = arabic:GetTextSize("words", 18).x
        arabic:ClearFallbacks()
    )");
    EXPECT_EQ(lua.Eval("math.abs(letters - font:GetTextSize('words', 18).x) < 1e-3 and "
                       "boxes ~= letters"),
              "true");
}

}  // namespace
}  // namespace orv
