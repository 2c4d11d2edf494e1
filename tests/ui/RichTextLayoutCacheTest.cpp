// The layouter's block cache: the same markup laid out again comes back as
// the same block, and every change a layout depends on lays it out anew,
// exactly as an uncached layout would.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/text/Font.h"
#include "tests/support/TestFonts.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextMarkup.h"

namespace orv::ui {
namespace {

// "marhaban" with a fatha, which the shaper's settings delete or keep.
const std::string kMarkup =
    "ab <font face=\"big\">cd</font> <img src=\"e/x\"> \xd9\x85\xd9\x8e\xd8\xb1\xd8\xad\xd8\xa8"
    "\xd8\xa7<br>efgh ijkl mnop";

// Lays markup out through a caching layouter and checks each result against a layouter with an
// empty cache, so a stale block shows up as a difference. Inputs gathers what a layout is made
// from, including the values that the font and image callbacks return. The tests copy the
// fixture's base inputs, change the copy or the fixture, and pass it to Cached. Comparing the
// returned pointers tells a cache hit from a new layout, and ExpectSameAsUncached compares the
// contents.
struct Inputs {
    std::string markup = kMarkup;
    RichTextLayoutSettings settings;
    engine::Font* bigFace = nullptr;
    engine::Vector2 imageSize{16, 16};
};

class RichTextLayoutCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        latin = test::LoadSystemFont(test::kLatinFont);
        arabic = test::LoadSystemFont(test::kArabicFont);
        // Each font falls back to the other, so kMarkup's Latin and Arabic letters both have a
        // font to come from whichever one is the base.
        latin->SetFallbacks({arabic.get()});
        arabic->SetFallbacks({latin.get()});
        base.settings.font = latin.get();
        base.settings.fontSize = 18;
        base.settings.maxWidth = 160;
        base.bigFace = latin.get();
    }

    static RichTextLayouter::FontResolver Fonts(const Inputs& in) {
        // The face is captured by value, so the resolver does not depend on the Inputs object
        // staying alive.
        return [face = in.bigFace](const RichTextStyle& style) {
            return style.font == "big" ? face : nullptr;
        };
    }
    static RichTextLayouter::ImageSizer Images(const Inputs& in) {
        return [size = in.imageSize](const RichTextElement&, int) { return size; };
    }
    std::shared_ptr<const RichTextBlock> Cached(const Inputs& in) {
        // The callbacks are new objects on every call, so a hit has to rest on what they return
        // and not on which objects they are.
        return layouter.Layout(in.markup, in.settings, Fonts(in), Images(in));
    }

    // What a layouter without a cache makes of the same inputs.
    void ExpectSameAsUncached(const RichTextBlock& block, const Inputs& in) {
        RichTextLayouter fresh;
        // The shaper case changes the fixture's layouter, so the reference must shape with the
        // same settings or the two would differ for the wrong reason.
        fresh.shaper = layouter.shaper;
        const RichTextDocument document = ParseRichText(in.markup);
        RichTextLayout expected;
        fresh.Layout(document, in.settings, Fonts(in), Images(in), expected);
        const RichTextLayout& got = block.layout;
        // The loop below indexes both piece lists with one counter, so the counts must agree
        // first. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(got.pieces.size(), expected.pieces.size());
        ASSERT_EQ(got.lines.size(), expected.lines.size());
        EXPECT_EQ(got.size, expected.size);
        for (std::size_t i = 0; i < got.pieces.size(); ++i) {
            const RichTextPiece& a = got.pieces[i];
            const RichTextPiece& b = expected.pieces[i];
            EXPECT_EQ(got.PieceText(a), expected.PieceText(b)) << i;
            EXPECT_EQ(a.rect.x, b.rect.x) << i;
            EXPECT_EQ(a.rect.y, b.rect.y) << i;
            EXPECT_EQ(a.rect.width, b.rect.width) << i;
            EXPECT_EQ(a.line, b.line) << i;
            EXPECT_EQ(a.level, b.level) << i;
            EXPECT_EQ(a.font, b.font) << i;
        }
    }

    std::shared_ptr<engine::Font> latin;
    std::shared_ptr<engine::Font> arabic;
    // Members are destroyed in reverse order, so the layouter goes before the fonts whose raw
    // pointers it was given.
    RichTextLayouter layouter;
    Inputs base;
};

TEST_F(RichTextLayoutCacheTest, TheSameMarkupComesBackAsTheSameBlockWhichOwnsItsText) {
    const auto first = Cached(base);
    ExpectSameAsUncached(*first, base);
    EXPECT_EQ(Cached(base), first);

    // Other markup laid out meanwhile (more than the cache holds) leaves the
    // block held intact: its runs view its own text.
    const std::string before = first->layout.PieceText(first->layout.pieces.back());
    // Room for two blocks against five different markups, so three have to be dropped.
    RichTextLayouter small(2);
    for (int i = 0; i < 5; ++i) {
        Inputs other = base;
        other.markup = "line " + std::to_string(i) + " \xd9\x84\xd8\xa7";
        small.Layout(other.markup, other.settings, Fonts(other), Images(other));
        layouter.Layout(other.markup, other.settings, Fonts(other), Images(other));
    }
    EXPECT_EQ(small.CachedBlocks(), 2u);
    EXPECT_EQ(first->layout.PieceText(first->layout.pieces.back()), before);
    EXPECT_EQ(before, "mnop");
    // The fixture's layouter has seen six markups by now and still returns the first block, so its
    // default capacity must be at least six.
    EXPECT_EQ(Cached(base), first);
}

TEST_F(RichTextLayoutCacheTest, EveryChangeALayoutDependsOnLaysItOutAgain) {
    const struct {
        const char* what;
        // The second argument is the settings inside the first. Cases that capture this change the
        // fixture's fonts or layouter and leave the inputs alone.
        std::function<void(Inputs&, RichTextLayoutSettings&)> change;
    } cases[] = {
        {"text", [](Inputs& in, auto&) { in.markup += " qrst"; }},
        {"font", [this](Inputs&, auto& s) { s.font = arabic.get(); }},
        {"size", [](Inputs&, auto& s) { s.fontSize = 24; }},
        {"width", [](Inputs&, auto& s) { s.maxWidth = 60; }},
        {"alignment", [](Inputs&, auto& s) { s.alignment = engine::TextAlignment::Right; }},
        {"direction", [](Inputs&, auto& s) { s.rightToLeft = true; }},
        {"line spacing", [](Inputs&, auto& s) { s.lineSpacing = 3; }},
        {"image size",
         [](Inputs& in, auto&) {
             in.imageSize = {30, 24};
         }},
        {"face font", [this](Inputs& in, auto&) { in.bigFace = arabic.get(); }},
        {"shaper", [this](Inputs&, auto&) { layouter.shaper.deleteHarakat = false; }},
        {"glyph atlas restart", [this](Inputs&, auto&) { latin->ClearCaches(); }},
        {"fallbacks", [this](Inputs&, auto&) { latin->SetFallbacks({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new layouter empties the cache and restores the default shaper, and the next line
        // restores the fallbacks, so no case depends on the order of the list.
        layouter = RichTextLayouter();
        latin->SetFallbacks({arabic.get()});
        const auto before = Cached(base);
        Inputs changed = base;
        c.change(changed, changed.settings);
        const auto after = Cached(changed);
        // The old block is still held here, so the new one cannot reuse its address and unequal
        // pointers do mean a new layout.
        EXPECT_NE(after, before);
        ExpectSameAsUncached(*after, changed);
        // And the changed inputs are cached in turn.
        EXPECT_EQ(Cached(changed), after);
    }
}

TEST_F(RichTextLayoutCacheTest, MarkupTooLongForTheCacheIsLaidOutEveryTime) {
    Inputs big = base;
    // One byte over the limit, the shortest markup that must bypass the cache.
    big.markup = std::string(RichTextLayouter::kMaxCachedMarkup + 1, 'a');
    const auto first = Cached(big);
    EXPECT_NE(Cached(big), first);
    EXPECT_EQ(layouter.CachedBlocks(), 0u);
}

}  // namespace
}  // namespace orv::ui
