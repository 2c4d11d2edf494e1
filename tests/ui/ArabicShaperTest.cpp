// Arabic shaping with each setting, checked against the presentation-form
// code points Unicode assigns.

#include "ui/text/ArabicShaper.h"

#include <gtest/gtest.h>

#include <functional>

#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv::ui {
namespace {

// Runs a table of short texts through the shaper and compares the result code point by code point.
// A row may alter a fresh shaper through configure, and display selects ShapeForDisplay, which
// puts the text in visual order, instead of Shape, which keeps the order of reading. The later
// tests cover looking up ligatures and languages by name, UTF-8 input that is empty or broken, and
// the same shaper driven from Lua.
struct ShapeCase {
    const char* what;
    std::u32string input;
    std::u32string expected;
    // Left null, the row runs with the shaper's default settings.
    std::function<void(ArabicShaper&)> configure = nullptr;
    bool display = false;
};

TEST(ArabicShaperTest, GivesThePresentationFormsEachSettingCallsFor) {
    // The rows without configure also pin the defaults: harakat are deleted, tatweel is kept, and
    // lam-alef is joined but lam-meem is not. Two behs become U+FE91 U+FE90 in reading order, and
    // the display rows expect the same pair reversed.
    const ShapeCase cases[] = {
        {"isolated beh", U"\u0628", U"\uFE8F"},
        {"initial and final beh", U"\u0628\u0628", U"\uFE91\uFE90"},
        {"medial beh", U"\u0628\u0628\u0628", U"\uFE91\uFE92\uFE90"},
        {"alef does not join what follows", U"\u0627\u0628", U"\uFE8D\uFE8F"},
        {"lam-alef ligature", U"\u0644\u0627", U"\uFEFB"},
        {"final lam-alef after beh", U"\u0628\u0644\u0627", U"\uFE91\uFEFC"},
        {"lam-alef with hamza below", U"\u0644\u0625", U"\uFEF9"},
        {"Allah", U"\u0627\u0644\u0644\u0647", U"\uFDF2"},
        {"ligature turned off by name", U"\u0644\u0627", U"\uFEDF\uFE8E",
         [](ArabicShaper& s) { s.SetLigature("ARABIC LIGATURE LAM WITH ALEF", false); }},
        {"ligature turned on by name", U"\u0644\u0645", U"\uFC42",
         [](ArabicShaper& s) { s.SetLigature("ARABIC LIGATURE LAM WITH MEEM", true); }},
        {"listed but off by default", U"\u0644\u0645", U"\uFEDF\uFEE2"},
        {"ligatures off", U"\u0644\u0627", U"\uFEDF\uFE8E",
         [](ArabicShaper& s) { s.supportLigatures = false; }},
        {"harakat deleted", U"\u0628\u064E\u0628\u0651", U"\uFE91\uFE90"},
        {"harakat kept are transparent", U"\u0628\u064E\u0628", U"\uFE91\u064E\uFE90",
         [](ArabicShaper& s) { s.deleteHarakat = false; }},
        {"tatweel kept joins", U"\u0628\u0640\u0628", U"\uFE91\u0640\uFE90"},
        {"tatweel deleted", U"\u0628\u0640\u0628", U"\uFE91\uFE90",
         [](ArabicShaper& s) { s.deleteTatweel = true; }},
        {"zero-width joiner joins and is dropped", U"\u0628\u200D", U"\uFE91"},
        {"zero-width joiner ignored", U"\u0628\u200D", U"\uFE8F",
         [](ArabicShaper& s) { s.supportZeroWidthJoiner = false; }},
        {"unshaped isolated letters", U"\u0628 \u0628\u0628", U"\u0628 \uFE91\uFE90",
         [](ArabicShaper& s) { s.useUnshapedInsteadOfIsolated = true; }},
        {"Arabic keeps digits", U"12", U"12"},
        {"Persian digits", U"1\u0662", U"\u06F1\u06F2",
         [](ArabicShaper& s) { EXPECT_TRUE(s.SetLanguage("Persian")); }},
        {"Latin untouched", U"abc", U"abc"},
        {"Latin run stays left to right", U"\u0628\u0628 abc \u0628\u0628",
         U"\uFE90\uFE91 abc \uFE90\uFE91", nullptr, true},
        {"left-to-right line keeps its order", U"ab \u0628\u0628 cd", U"ab \uFE90\uFE91 cd",
         nullptr, true},
        {"marks reversed with the run", U"\u0628\u064E\u0628", U"\uFE90\u064E\uFE91",
         [](ArabicShaper& s) { s.deleteHarakat = false; }, true},
        {"marks shifted after their letter", U"\u0628\u064E\u0628", U"\uFE90\uFE91\u064E",
         [](ArabicShaper& s) {
             s.deleteHarakat = false;
             // Plain reversal gives U+FE90 U+064E U+FE91, with the mark ahead of the first beh,
             // which carries it. The shift moves it behind that letter. It needs deleteHarakat
             // off, or no mark would be left to move.
             s.shiftHarakatPosition = true;
         },
         true},
        {"lines ordered one by one", U"\u0628\u0628\nab", U"\uFE90\uFE91\nab", nullptr, true},
    };
    for (const ShapeCase& c : cases) {
        // A new shaper for each row keeps one row's settings from reaching the next.
        ArabicShaper shaper;
        // Calling an empty std::function would throw.
        if (c.configure) {
            c.configure(shaper);
        }
        // Shape also takes UTF-8, as the tests below use it; the explicit view picks the UTF-32
        // form.
        const std::u32string got = c.display ? shaper.ShapeForDisplay(c.input)
                                             : shaper.Shape(std::u32string_view(c.input));
        // EXPECT lets the remaining rows run after a failure, and the label tells which row
        // failed.
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(ArabicShaperTest, KnowsTheLigatureTableByName) {
    ArabicShaper shaper;
    EXPECT_TRUE(shaper.IsLigatureOn("ARABIC LIGATURE ALLAH"));
    EXPECT_TRUE(shaper.IsLigatureOn("ARABIC LIGATURE LAM WITH ALEF WITH MADDA ABOVE"));
    // This ligature is in the table but off by default, whereas the name tried next is not in the
    // table at all, so it cannot be set.
    EXPECT_FALSE(shaper.IsLigatureOn("ARABIC LIGATURE LAM WITH MEEM"));
    EXPECT_FALSE(shaper.SetLigature("ARABIC LIGATURE NOTHING", true));
    EXPECT_FALSE(shaper.SetLanguage("Klingon"));
    // The refused language must leave the earlier one in force.
    EXPECT_EQ(shaper.Language(), "Arabic");
    EXPECT_GT(ArabicShaper::LigatureTable().size(), 200u);
}

TEST(ArabicShaperTest, SurvivesInvalidBytesAndEmptyText) {
    ArabicShaper shaper;
    EXPECT_EQ(shaper.Shape(std::string_view("")), "");
    // The byte FF cannot occur in UTF-8, so it comes out as U+FFFD, whose encoding is EF BF BD.
    // Both line breaks survive, including the empty line between them.
    EXPECT_EQ(shaper.ShapeForDisplay(std::string_view("\xFF\n\n")), "\xEF\xBF\xBD\n\n");
}

TEST(ArabicShaperTest, ScriptsShapeWithTheirOwnSettings) {
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    // The results go into Lua globals because the script's locals are gone by the time Eval reads
    // them.
    lua.Run(R"(
        local shaper = ArabicShaper.New()
        shaper.deleteHarakat = false
        shaper.language = "Persian"
        kept = shaper:Shape("\u{0644}\u{064E}\u{0627}")
        display = shaper:ShapeForDisplay("\u{0644}\u{0627} 1")
        language = shaper.language
    )");
    // A mark between lam and alef stops the ligature, not the joining.
    EXPECT_EQ(lua.Eval("kept"), "\uFEDF\u064E\uFE8E");
    // The Persian setting turns 1 into U+06F1, and the right-to-left order puts it to the left of
    // the lam-alef ligature.
    EXPECT_EQ(lua.Eval("display"), "\u06F1 \uFEFB");
    EXPECT_EQ(lua.Eval("language"), "Persian");
    EXPECT_TRUE(lua.state.Bindings().Undocumented().empty());
}

}  // namespace
}  // namespace orv::ui
