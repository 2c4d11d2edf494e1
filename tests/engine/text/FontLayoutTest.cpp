/*
 * Compares Font's layouts with advances and glyph ids that FreeType reads from the same font
 * bytes. FreeTypeReference does no shaping, so the tests pass it the already joined Arabic forms
 * and expect the layout to arrive at them itself. Glyphs reduces a layout to its glyph ids in
 * drawing order, which is what most comparisons use. Later tests cover wrapping, alignment, colour
 * runs, the glyph atlas and the layout cache, whose results depend on the atlas version.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <memory>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "engine/text/Font.h"
#include "tests/engine/text/FontTestSupport.h"

namespace orv::engine {
namespace {

using texttest::FontFile;
using texttest::LoadFont;

// Advances and glyph ids straight from the font file, without shaping.
class FreeTypeReference {
public:
    // FT_New_Memory_Face doesn't copy the data it is given, so the face reads from the member
    // copy, which has to live as long as the face does.
    explicit FreeTypeReference(const std::string& bytes) : _bytes(bytes) {
        FT_Init_FreeType(&_library);
        FT_New_Memory_Face(_library, reinterpret_cast<const FT_Byte*>(_bytes.data()),
                           static_cast<FT_Long>(_bytes.size()), 0, &_face);
    }
    ~FreeTypeReference() {
        // The face belongs to the library, so it goes first; FT_Done_FreeType would already have
        // destroyed it.
        FT_Done_Face(_face);
        FT_Done_FreeType(_library);
    }
    // Gives 0 for a character the font doesn't map, which is also the id of the missing-glyph box.
    std::uint32_t Glyph(char32_t c) const { return FT_Get_Char_Index(_face, c); }
    // Pixels at `size` of the unscaled advance.
    float Advance(std::uint32_t glyph, int size) const {
        FT_Fixed units = 0;
        FT_Get_Advance(_face, glyph, FT_LOAD_NO_SCALE, &units);
        // The advance is in font units here. In a font of 1000 units per em, 600 units at size 32
        // make 600 * 32 / 1000 = 19.2 pixels.
        return static_cast<float>(units) * size / _face->units_per_EM;
    }
    // Adds up the plain advances without kerning or joining, so it matches a layout only for text
    // whose shaping changes no advance.
    float Advance(const std::u32string& chars, int size) const {
        float sum = 0;
        for (char32_t c : chars) {
            sum += Advance(Glyph(c), size);
        }
        return sum;
    }

private:
    std::string _bytes;
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
};

// Quads come in the order they are drawn, left to right, so right-to-left text appears here with
// its last letter first.
std::vector<std::uint32_t> Glyphs(const TextLayout& layout) {
    std::vector<std::uint32_t> out;
    for (const GlyphQuad& quad : layout.glyphs) {
        out.push_back(quad.glyph);
    }
    return out;
}

// HarfBuzz rounds each advance to 1/64 pixel.
constexpr float kPerGlyph = 1.0f / 64;

TEST(FontLayoutTest, LatinAdvanceIsTheSumOfTheFontsAdvances) {
    auto font = LoadFont(texttest::kLatin);
    FreeTypeReference reference(FontFile(texttest::kLatin));
    const std::u32string text = U"Minimum quiz";
    for (int size : {12, 32}) {
        auto layout = font->Layout("Minimum quiz", {.size = size});
        ASSERT_EQ(layout->lines.size(), 1u);
        // Twelve characters, the space included, allow a rounding error of 12 / 64, about 0.19
        // pixels.
        EXPECT_NEAR(layout->lines[0].width, reference.Advance(text, size), kPerGlyph * text.size());
        EXPECT_FLOAT_EQ(layout->size.x, layout->lines[0].width);
        EXPECT_NEAR(layout->size.y, font->LineHeight(size), 1e-4);
    }
    auto layout = font->Layout("Minimum quiz", {.size = 32});
    std::vector<std::uint32_t> expected;
    for (char32_t c : text) {
        if (c != U' ') {
            expected.push_back(reference.Glyph(c));
        }
    }
    EXPECT_EQ(Glyphs(*layout), expected) << "one quad per visible letter, in order";
    // Pens advance by the font's advances; the quads sit on the baseline.
    float pen = 0;
    // The index i walks the characters and g the quads. A space has no quad, so g stays where it
    // is while the pen still moves on.
    for (std::size_t i = 0, g = 0; i < text.size(); ++i) {
        if (text[i] != U' ') {
            // Rounding errors add up along the line, so the tolerance grows by 1/64 with each
            // character.
            EXPECT_NEAR(layout->glyphs[g].pen.x, pen, kPerGlyph * (i + 1));
            EXPECT_FLOAT_EQ(layout->glyphs[g].pen.y, layout->lines[0].baseline);
            ++g;
        }
        pen += reference.Advance(reference.Glyph(text[i]), 32);
    }
}

TEST(FontLayoutTest, ArabicLettersJoinAndRunRightToLeft) {
    auto font = LoadFont(texttest::kArabic);
    FreeTypeReference reference(FontFile(texttest::kArabic));
    // beh, yeh, teh: initial, medial and final forms once joined.
    auto layout = font->Layout("\u0628\u064A\u062A", {.size = 40});
    ASSERT_EQ(layout->lines.size(), 1u);
    EXPECT_TRUE(layout->lines[0].rightToLeft);
    // These are the same three letters as presentation forms, in reading order; their order
    // doesn't matter for the sum of advances.
    const std::u32string joined = {0xFE91, 0xFEF4, 0xFE96};
    // Drawn left to right: the last letter first.
    EXPECT_EQ(Glyphs(*layout),
              (std::vector<std::uint32_t>{reference.Glyph(0xFE96), reference.Glyph(0xFEF4),
                                          reference.Glyph(0xFE91)}));
    EXPECT_NEAR(layout->lines[0].width, reference.Advance(joined, 40), kPerGlyph * 3);
    const std::u32string isolated = {0xFE8F, 0xFEF1, 0xFE95};
    EXPECT_GT(reference.Advance(isolated, 40) - reference.Advance(joined, 40), 10)
        << "joined forms are narrower, so the test tells them apart";
    std::vector<int> textIndices;
    for (const GlyphQuad& quad : layout->glyphs) {
        textIndices.push_back(quad.textIndex);
    }
    // The indices are byte offsets into the UTF-8 text. Each letter takes two bytes, so they start
    // at 0, 2 and 4, and drawing order turns that into 4, 2, 0.
    EXPECT_EQ(textIndices, (std::vector<int>{4, 2, 0}));

    // Lam and alef make one ligature glyph.
    auto ligature = font->Layout("\u0644\u0627", {.size = 40});
    // Two letters give one quad, so code that uses glyphs can't count on one quad per character.
    EXPECT_EQ(Glyphs(*ligature), (std::vector<std::uint32_t>{reference.Glyph(0xFEFB)}));
}

TEST(FontLayoutTest, NumbersInArabicTextStayLeftToRight) {
    auto font = LoadFont(texttest::kArabic);
    FreeTypeReference reference(FontFile(texttest::kArabic));
    // "salam 123": the number reads left to right, on the left of the word.
    auto layout = font->Layout("\u0633\u0644\u0627\u0645 123", {.size = 30});
    const auto glyphs = Glyphs(*layout);
    // Makes sure of the three digits and at least two glyphs of the word, since glyphs[3] is read
    // below.
    ASSERT_GE(glyphs.size(), 5u);
    EXPECT_EQ(std::vector<std::uint32_t>(glyphs.begin(), glyphs.begin() + 3),
              (std::vector<std::uint32_t>{reference.Glyph(U'1'), reference.Glyph(U'2'),
                                          reference.Glyph(U'3')}));
    EXPECT_LT(layout->glyphs[0].pen.x, layout->glyphs[1].pen.x);
    // Glyph 2 is the last digit and glyph 3 the first one drawn of the word, so the whole number
    // lies left of it.
    EXPECT_LT(layout->glyphs[2].pen.x, layout->glyphs[3].pen.x);
    EXPECT_TRUE(layout->lines[0].rightToLeft);

    // A left-to-right paragraph puts the Arabic word after a Latin-script number.
    auto ltr = font->Layout("123 \u0633\u0644\u0627\u0645",
                            {.size = 30, .direction = TextDirection::LeftToRight});
    // Digits have no strong direction, so without the explicit setting the Arabic letters would
    // make this paragraph right to left as well.
    EXPECT_FALSE(ltr->lines[0].rightToLeft);
    EXPECT_EQ(ltr->glyphs[0].glyph, reference.Glyph(U'1'));
}

TEST(FontLayoutTest, FallbackFontsShowWhatTheMainFontLacks) {
    auto arabic = LoadFont(texttest::kArabic);
    auto latin = LoadFont(texttest::kLatin);
    FreeTypeReference arabicReference(FontFile(texttest::kArabic));
    FreeTypeReference latinReference(FontFile(texttest::kLatin));
    // The fallback is held as a Ref, which doesn't keep the font alive; the shared pointer in this
    // test does. The end of the test depends on that.
    arabic->SetFallbacks({Ref<Font>(latin)});
    const TextSettings settings{.size = 30, .direction = TextDirection::LeftToRight};
    auto layout = arabic->Layout("Hi \u0628\u064A\u062A", settings);
    // The space leaves no quad, so "Hi" is followed directly by the three joined letters, last
    // letter first.
    EXPECT_EQ(Glyphs(*layout), (std::vector<std::uint32_t>{
                                   latinReference.Glyph(U'H'), latinReference.Glyph(U'i'),
                                   arabicReference.Glyph(0xFE96), arabicReference.Glyph(0xFEF4),
                                   arabicReference.Glyph(0xFE91)}));
    // The space goes with the letters before it.
    const float expected = latinReference.Advance(U"Hi ", 30) +
                           arabicReference.Advance(std::u32string{0xFE91, 0xFEF4, 0xFE96}, 30);
    // Two Latin letters, the space and three Arabic letters make six advances, each rounded on its
    // own.
    EXPECT_NEAR(layout->lines[0].width, expected, kPerGlyph * 6);
    EXPECT_FLOAT_EQ(layout->lineHeight, arabic->LineHeight(30)) << "the main font's lines";

    // Without the fallback the main font shows its missing-glyph box.
    arabic->SetFallbacks({});
    EXPECT_EQ(arabic->Layout("Hi", settings)->glyphs.at(0).glyph, 0u);
    // A fallback that is gone drops out.
    arabic->SetFallbacks({Ref<Font>(latin)});
    // The same text and settings gave glyph 0 just before, so setting the fallbacks must also keep
    // the earlier cached layout from being returned.
    EXPECT_EQ(arabic->Layout("Hi", settings)->glyphs.at(0).glyph, latinReference.Glyph(U'H'));
    // Read before the fallback goes away, so that the comparison below sees the change.
    const int version = arabic->AtlasVersion();
    // Dropping this pointer destroys the fallback font, while the main font still has its Ref in
    // the list.
    latin.reset();
    auto without = arabic->Layout("Hi", settings);
    EXPECT_EQ(without->glyphs.at(0).glyph, 0u);
    EXPECT_NE(without->atlasVersion, version) << "the gone font's glyphs left the atlas";
}

TEST(FontLayoutTest, WrapsAtTheWidthBetweenWords) {
    auto font = LoadFont(texttest::kLatin);
    const TextSettings one{.size = 20};
    const float twoWords = font->Measure("alpha beta", one).x;
    // The width of a space is taken as the difference between the text with it and without it.
    const float space = font->Measure("alpha beta", one).x - font->Measure("alphabeta", one).x;
    ASSERT_GT(space, 0);
    // One pixel more than the two words need, so rounding can't push "beta" to the next line,
    // while "gamma" can't fit.
    TextSettings wrap{.size = 20, .maxWidth = twoWords + 1};
    const std::string text = "alpha beta gamma";
    auto layout = font->Layout(text, wrap);
    ASSERT_EQ(layout->lines.size(), 2u);
    auto lineText = [&](const TextLine& line) {
        return text.substr(line.textStart, line.textEnd - line.textStart);
    };
    // The space at the break belongs to the first line's text range although its width isn't
    // counted, so the ranges join without a gap: the second line starts at 11.
    EXPECT_EQ(lineText(layout->lines[0]), "alpha beta ");
    EXPECT_EQ(lineText(layout->lines[1]), "gamma");
    EXPECT_NEAR(layout->lines[0].width, twoWords, 1e-3) << "the space at the break takes no room";
    for (const TextLine& line : layout->lines) {
        EXPECT_LE(line.width, wrap.maxWidth);
    }
    // Y points up and the first line's top is at 0, so lines further down have negative tops.
    EXPECT_FLOAT_EQ(layout->lines[1].top, -layout->lineHeight);
    EXPECT_FLOAT_EQ(layout->size.y, 2 * layout->lineHeight);
    for (const GlyphQuad& quad : layout->glyphs) {
        EXPECT_EQ(quad.line, quad.textIndex < layout->lines[1].textStart ? 0 : 1);
    }

    // A word wider than the line breaks between letters; nothing is lost.
    auto narrow = font->Layout("abcdefghij", {.size = 20, .maxWidth = 35});
    EXPECT_GT(narrow->lines.size(), 2u);
    // None of these ten letters merge, so ten quads show that breaking inside the word dropped
    // nothing.
    EXPECT_EQ(narrow->glyphs.size(), 10u);
    for (const TextLine& line : narrow->lines) {
        // A line without a glyph would mean that breaking made no progress through the word.
        EXPECT_GE(line.glyphCount, 1);
        EXPECT_LE(line.width, 35.0f);
    }

    // Line breaks in the text start new lines, an empty one included.
    auto paragraphs = font->Layout("one\n\nthree\r\nfour", one);
    // "\r\n" counts as one break; taken as two, it would add a fifth line.
    ASSERT_EQ(paragraphs->lines.size(), 4u);
    EXPECT_EQ(paragraphs->lines[1].glyphCount, 0);
    // "one" and two breaks take bytes 0 to 4, "three" 5 to 9 and "\r\n" 10 and 11, so "four"
    // starts at 12.
    EXPECT_EQ(paragraphs->lines[3].textStart, 12);
}

TEST(FontLayoutTest, AlignsLinesInTheWrapWidth) {
    auto latin = LoadFont(texttest::kLatin);
    auto font = LoadFont(texttest::kArabic);
    // The fallback is a bare pointer to a font that latin owns, so latin has to outlive the
    // layouts below.
    font->SetFallbacks({latin.get()});
    // Two left-to-right paragraphs, then "salam" after a number, which the
    // letter after it makes right to left.
    const std::string text = "short\nlonger line\n12 \u0633\u0644\u0627\u0645";
    struct Case {
        TextAlignment alignment;
        float ltrLeft;  // fraction of the free room left of the line
        float rtlLeft;
    };
    // Natural follows each line's own direction: left-to-right lines get no free room on their
    // left and right-to-left lines get all of it. The other three treat both directions alike.
    for (const Case& c :
         {Case{TextAlignment::Natural, 0, 1}, Case{TextAlignment::Left, 0, 0},
          Case{TextAlignment::Right, 1, 1}, Case{TextAlignment::Center, 0.5f, 0.5f}}) {
        auto layout = font->Layout(text, {.size = 16, .maxWidth = 200, .alignment = c.alignment});
        ASSERT_EQ(layout->lines.size(), 3u);
        for (const TextLine& line : layout->lines) {
            const float expected = line.rightToLeft ? c.rtlLeft : c.ltrLeft;
            EXPECT_NEAR(line.left, (200 - line.width) * expected, 0.5f)
                << static_cast<int>(c.alignment) << " line " << line.textStart;
        }
        EXPECT_TRUE(layout->lines[2].rightToLeft);
        EXPECT_NEAR(layout->glyphs[0].pen.x, layout->lines[0].left, 1e-3);
        const TextLine& rtl = layout->lines[2];
        // A line's quads are a run in layout->glyphs, starting at firstGlyph and glyphCount long.
        for (int g = rtl.firstGlyph; g < rtl.firstGlyph + rtl.glyphCount; ++g) {
            EXPECT_GE(layout->glyphs[g].pen.x, rtl.left - 1e-3);
            EXPECT_LE(layout->glyphs[g].pen.x, rtl.left + rtl.width);
        }
    }
    // Without a wrap width the block is as wide as its widest line.
    auto unwrapped = font->Layout(text, {.size = 16});
    // The alignment is the default here, and the right-to-left line still ends at the right edge
    // of the block, which size.x now sets.
    EXPECT_NEAR(unwrapped->lines[2].left, unwrapped->size.x - unwrapped->lines[2].width, 0.5f);
}

TEST(FontLayoutTest, ColourSlotsFollowTheRunsAcrossJoins) {
    auto font = LoadFont(texttest::kArabic);
    // One word in two colours still joins: beh initial, yeh medial, teh final.
    const TextRun runs[] = {{"\u0628", 0}, {"\u064A\u062A", 3}};
    auto layout = font->Layout(runs, {.size = 30});
    auto whole = font->Layout("\u0628\u064A\u062A", {.size = 30});
    EXPECT_EQ(Glyphs(*layout), Glyphs(*whole));
    ASSERT_EQ(layout->glyphs.size(), 3u);
    // The last letter is drawn first, so the second run's slot 3 comes before slot 0.
    EXPECT_EQ(layout->glyphs[0].colorSlot, 3);
    EXPECT_EQ(layout->glyphs[1].colorSlot, 3);
    EXPECT_EQ(layout->glyphs[2].colorSlot, 0);
}

TEST(FontLayoutTest, GlyphsAreDrawnIntoTheAtlasWhereTheirUvsPoint) {
    auto font = LoadFont(texttest::kLatin);
    auto layout = font->Layout("Ag", {.size = 48});
    Texture2D* atlas = font->AtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->Format(), TextureFormat::Alpha8);
    for (const GlyphQuad& quad : layout->glyphs) {
        // The uv rectangle is a fraction of the atlas, so multiplying by the atlas size gives the
        // texel where the glyph starts.
        const int x0 = static_cast<int>(quad.uv.x * atlas->Width());
        const int y0 = static_cast<int>(quad.uv.y * atlas->Height());
        // The glyph covers as many texels as the quad has pixels, so it is drawn at its own size
        // and the loops below can step one texel per pixel.
        EXPECT_FLOAT_EQ(quad.uv.width * atlas->Width(), quad.rect.width);
        int covered = 0;
        for (int y = 0; y < quad.rect.height; ++y) {
            for (int x = 0; x < quad.rect.width; ++x) {
                covered += atlas->GetPixel32(x0 + x, y0 + y).a > 128;
            }
        }
        // Ink must fill over a fifth of the box, which an empty or wrongly placed patch of the
        // atlas would miss.
        EXPECT_GT(covered, quad.rect.width * quad.rect.height / 5);
    }
    // "g" hangs below the baseline, "A" stands on it.
    EXPECT_NEAR(layout->glyphs[0].rect.yMin(), layout->lines[0].baseline, 1.0f);
    // Y points up, so a lower yMin means the glyph reaches further down, here more than 5 pixels
    // under the baseline.
    EXPECT_LT(layout->glyphs[1].rect.yMin(), layout->lines[0].baseline - 5);
}

TEST(FontLayoutTest, LayoutsAreCachedUntilTheAtlasChanges) {
    auto font = LoadFont(texttest::kLatin);
    auto first = font->Layout("cached label", {.size = 14});
    // Compares the pointers, not the contents: the same text and settings must return the very
    // same layout object.
    EXPECT_EQ(font->Layout("cached label", {.size = 14}), first);
    EXPECT_NE(font->Layout("cached label", {.size = 15}), first);
    const int version = font->AtlasVersion();
    // The Ref turns false once the texture is destroyed, which lets the test watch how long the
    // old atlas lives.
    Ref<Texture2D> firstAtlas = font->AtlasTexture();
    // Many large glyphs outgrow the first atlas.
    std::string many;
    // The 94 printable ASCII characters after the space.
    for (char c = '!'; c <= '~'; ++c) {
        many += c;
    }
    auto big = font->Layout(many, {.size = 120});
    EXPECT_NE(font->AtlasVersion(), version);
    EXPECT_TRUE(firstAtlas) << "kept for draws already made with it this frame";
    EXPECT_EQ(big->atlasVersion, font->AtlasVersion());
    auto again = font->Layout("cached label", {.size = 14});
    // The old layout's uvs point into the earlier atlas, so it has to be built again. Its glyph
    // ids stay the same, as checked below.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->atlasVersion, font->AtlasVersion());
    EXPECT_EQ(Glyphs(*again), Glyphs(*first));
    EXPECT_GT(font->AtlasTexture()->Width(), 256);

    // The frame count is global to the process, so it is saved here and put back at the end for
    // the tests that follow.
    const int frame = Time::frameCount;
    ++Time::frameCount;
    // Size 121 hasn't been used yet, so all these glyphs are new to the atlas and make it grow
    // again, now in a later frame.
    font->Layout(many, {.size = 121});
    EXPECT_FALSE(firstAtlas) << "let go when the atlas grows in a later frame";
    Time::frameCount = frame;
}

TEST(FontLayoutTest, SizesAndEmptyTextsAreSafe) {
    auto font = LoadFont(texttest::kLatin);
    auto empty = font->Layout("", {});
    // An empty text still has one line, so callers may read lines[0] without checking.
    EXPECT_EQ(empty->lines.size(), 1u);
    EXPECT_TRUE(empty->glyphs.empty());
    EXPECT_EQ(empty->size.x, 0);
    // Sizes outside the range are clamped to kMinSize or kMaxSize instead of being refused.
    EXPECT_EQ(font->Layout("x", {.size = -5})->lineHeight, font->LineHeight(Font::kMinSize));
    EXPECT_EQ(font->Layout("x", {.size = 100000})->lineHeight, font->LineHeight(Font::kMaxSize));
    // Bytes that are not UTF-8 lay out as replacement characters.
    EXPECT_EQ(font->Layout("a\xff\xc3", {})->lines.size(), 1u);
    // A font that never went through Decode still returns a layout object, only without glyphs.
    Font faceless;
    EXPECT_TRUE(faceless.Layout("text", {})->glyphs.empty());
    EXPECT_EQ(faceless.AtlasTexture(), nullptr);
}

}  // namespace
}  // namespace orv::engine
