// Where rich-text lines sit in the wrap width: the natural alignment puts
// each paragraph on its own start side, the others hold for all of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/Font.h"
#include "tests/support/TestFonts.h"
#include "ui/richtext/RichTextLayout.h"

namespace orv::ui {
namespace {

using engine::TextAlignment;

// "marhaban" (hello).
#define MARHABAN "\u0645\u0631\u062D\u0628\u0627"

// Lays out one block of paragraphs under several alignments and compares where the pieces of each
// line begin and end with a position computed from the free room. The paragraph table gives the
// direction expected of each line, and the case table gives the share of free room to its left.
// Both meet in the test's inner loop, which relies on line i being paragraph i.
struct Paragraph {
    const char* markup;
    bool rightToLeft;
};

const Paragraph kParagraphs[] = {
    {"hello there", false},
    {MARHABAN " \u0628\u0627\u0644\u0623\u0635\u062F\u0642\u0627\u0621", true},
    {"abc " MARHABAN, false},
    {MARHABAN " abc", true},
    // Numbers and punctuation have no direction: the first letter decides.
    {"123 " MARHABAN, true},
    {"(!) hello", false},
    {"123 456", false},
};

class RichTextAlignmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        latin = test::LoadSystemFont(test::kLatinFont);
        arabic = test::LoadSystemFont(test::kArabicFont);
        // The layouts below are given the Latin font alone, so the Arabic letters come through
        // this fallback.
        latin->SetFallbacks({arabic.get()});
    }

    std::shared_ptr<engine::Font> latin;
    std::shared_ptr<engine::Font> arabic;
    RichTextLayouter layouter;
};

TEST_F(RichTextAlignmentTest, EachLineSitsWhereItsAlignmentAndDirectionPutIt) {
    std::string markup;
    for (const Paragraph& p : kParagraphs) {
        // A break between paragraphs, with none before the first, gives one line per table entry
        // as long as nothing wraps.
        markup += (markup.empty() ? "" : "<br>") + std::string(p.markup);
    }
    struct Case {
        TextAlignment alignment;
        bool rightToLeft;
        // The share of the free room left of a left-to-right / right-to-left line.
        float ltrLeft;
        float rtlLeft;
    };
    // With rightToLeft set, Left and Right swap sides and each line counts as right-to-left, so
    // ltrLeft goes unread in those rows.
    const Case cases[] = {
        {TextAlignment::Natural, false, 0, 1}, {TextAlignment::Left, false, 0, 0},
        {TextAlignment::Right, false, 1, 1},   {TextAlignment::Center, false, 0.5f, 0.5f},
        {TextAlignment::Natural, true, 1, 1},  {TextAlignment::Left, true, 1, 1},
        {TextAlignment::Right, true, 0, 0},
    };
    constexpr float kBox = 300;
    for (const Case& c : cases) {
        RichTextLayoutSettings settings;
        settings.font = latin.get();
        settings.fontSize = 18;
        settings.maxWidth = kBox;
        settings.alignment = c.alignment;
        settings.rightToLeft = c.rightToLeft;
        auto block = layouter.Layout(markup, settings, nullptr, nullptr);
        const RichTextLayout& layout = block->layout;
        ASSERT_EQ(layout.lines.size(), std::size(kParagraphs));
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const RichTextLine& line = layout.lines[i];
            // The host setting overrides the paragraph's own direction; without it the table
            // decides.
            const bool rtl = c.rightToLeft || kParagraphs[i].rightToLeft;
            SCOPED_TRACE(testing::Message()
                         << "alignment " << static_cast<int>(c.alignment) << ", rightToLeft "
                         << c.rightToLeft << ", line " << kParagraphs[i].markup);
            EXPECT_EQ(line.rightToLeft, rtl);
            ASSERT_GT(line.width, 20);
            // At least 100 units stay free, so shares of 0, a half and 1 lie 50 or more apart, far
            // beyond the 0.51 tolerance.
            ASSERT_LT(line.width, kBox - 100);
            // Start at the opposite ends so that the first piece with a width replaces both.
            float from = kBox;
            float to = 0;
            for (int k = 0; k < line.pieceCount; ++k) {
                const engine::Rect& r =
                    layout.pieces[static_cast<std::size_t>(line.firstPiece + k)].rect;
                // Pieces without width cover nothing and must not stretch the measured extent.
                // Taking the minimum and maximum makes the order of the pieces irrelevant, which
                // matters in lines that mix directions.
                if (r.width > 0) {
                    from = std::min(from, r.x);
                    to = std::max(to, r.x + r.width);
                }
            }
            const float left = (kBox - line.width) * (rtl ? c.rtlLeft : c.ltrLeft);
            EXPECT_NEAR(from, left, 0.51f);
            EXPECT_NEAR(to, left + line.width, 0.51f);
        }
    }
}

}  // namespace
}  // namespace orv::ui
