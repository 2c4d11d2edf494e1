// The rich-text markup of chat lines: styled runs, breaks, links and images,
// and input that is broken or hostile.

#include "ui/richtext/RichTextMarkup.h"

#include <gtest/gtest.h>

#include "ui/richtext/RichTextImageSource.h"

namespace orv::ui {
namespace {

using Kind = RichTextElement::Kind;

// Parses markup into a flat list of elements and checks the text, kind and style that each one
// carries. Text that merely resembles a tag has to survive as text, while excess nesting or length
// sets an error and still yields elements. The last test covers ParseImageSource, which turns an
// image's source string into either a clock or an atlas path with a sprite name.
TEST(RichTextMarkupTest, ParsesStyledRunsBreaksLinksAndImages) {
    const RichTextDocument doc = ParseRichText(
        "Hi <font face=\"Bold\" size=20 color=\"#FF000080\"><b>you</b></font><br/>"
        "<a href=\"item:7\">get <img src=\"ui/hero_icon\" width=\"24\" height=\"30\"/></a>"
        " &lt;3 &#x627;");
    ASSERT_TRUE(doc.error.empty()) << doc.error;
    // The six are "Hi ", "you", the break, "get ", the image and the final text. Closing tags add
    // no element, and the count must hold because the checks below index the list.
    ASSERT_EQ(doc.elements.size(), 6u);
    EXPECT_EQ(doc.elements[0].text, "Hi ");
    EXPECT_EQ(doc.elements[0].style.size, 0);
    const RichTextElement& you = doc.elements[1];
    EXPECT_EQ(you.text, "you");
    EXPECT_TRUE(you.style.bold);
    EXPECT_EQ(you.style.font, "Bold");
    EXPECT_EQ(you.style.size, 20);
    // The color is written as red, green, blue, alpha, so the last pair, hex 80, is an alpha of
    // 128.
    EXPECT_EQ(you.style.color, engine::Color32(255, 0, 0, 128));
    EXPECT_EQ(doc.elements[2].kind, Kind::LineBreak);
    EXPECT_EQ(doc.elements[3].text, "get ");
    EXPECT_EQ(doc.elements[3].style.link, "item:7");
    const RichTextElement& image = doc.elements[4];
    EXPECT_EQ(image.kind, Kind::Image);
    EXPECT_EQ(image.text, "ui/hero_icon");
    EXPECT_EQ(image.width, 24);
    EXPECT_EQ(image.height, 30);
    // The tag gives no fps, which is reported as -1 and so stays distinct from an explicit 0.
    EXPECT_EQ(image.fps, -1);
    EXPECT_EQ(image.style.link, "item:7");
    EXPECT_EQ(doc.elements[5].text, " <3 \u0627");
    EXPECT_TRUE(doc.elements[5].style.link.empty());
    EXPECT_FALSE(doc.elements[5].style.bold);
}

TEST(RichTextMarkupTest, KeepsWhatIsNotATagAsText) {
    const struct {
        const char* markup;
        const char* text;
    } cases[] = {
        {"a < b", "a < b"},
        {"<script>x</script>", "<script>x</script>"},
        {"<font size=\"20", "<font size=\"20"},
        {"<img width=3>", "<img width=3>"},
        {"x</b>y", "xy"},
        {"&bogus; &#0; &#xZZ;", "&bogus; &#0; &#xZZ;"},
        {"<font size=99999 color=red>z</font>", "z"},
    };
    // Two cases are not kept verbatim: a stray closing tag vanishes, so "x</b>y" gives "xy", and
    // the font tag with an out-of-range size is consumed but leaves the size at 0.
    for (const auto& c : cases) {
        const RichTextDocument doc = ParseRichText(c.markup);
        std::string text;
        for (const RichTextElement& element : doc.elements) {
            EXPECT_EQ(element.kind, Kind::Text) << c.markup;
            EXPECT_EQ(element.style.size, 0) << c.markup;
            // The pieces are joined because the parser may split plain text into several elements,
            // and the test does not fix how many.
            text += element.text;
        }
        EXPECT_EQ(text, c.text) << c.markup;
    }
}

TEST(RichTextMarkupTest, BoundsNestingAndSize) {
    std::string deep;
    for (int i = 0; i < 1000; ++i) {
        deep += "<b>";
    }
    deep += "x";
    for (int i = 0; i < 1000; ++i) {
        deep += "</b>";
    }
    deep += "<font size=9>y</font>";
    RichTextDocument doc = ParseRichText(deep);
    EXPECT_FALSE(doc.error.empty());
    ASSERT_EQ(doc.elements.size(), 2u);
    EXPECT_TRUE(doc.elements[0].style.bold);
    // The ignored tags' closings matched them: the run after is not bold.
    EXPECT_FALSE(doc.elements[1].style.bold);
    // Once the nesting has unwound, tags take effect again even though the document already
    // carries an error.
    EXPECT_EQ(doc.elements[1].style.size, 9);

    doc = ParseRichText(std::string(kMaxMarkupBytes + 100, 'a'));
    EXPECT_FALSE(doc.error.empty());
    ASSERT_EQ(doc.elements.size(), 1u);
    // The text is cut at the limit: the 100 extra bytes are dropped and the rest is kept.
    EXPECT_EQ(doc.elements[0].text.size(), kMaxMarkupBytes);
}

TEST(RichTextMarkupTest, ImageSourcesNameAClockOrAPlainAtlas) {
    const struct {
        // A std::string with an explicit length, since one case holds a zero byte at which a C
        // string would end.
        std::string source;
        bool valid;
        bool clock;
        const char* asset;
        const char* sprite;
    } cases[] = {
        {"ui/hero_icon", true, false, "Atlases/ui/ui", "hero_icon"},
        {"#TIME", true, true, "", ""},
        {"#Time", true, true, "", ""},
        {"fx/", true, false, "Atlases/fx/fx", ""},
        {"../x/hero", false, false, "", ""},
        {"a/b/hero", false, false, "", ""},
        {"..\\b/hero", false, false, "", ""},
        {"a\\b/hero", false, false, "", ""},
        {std::string("a\0b/hero", 8), false, false, "", ""},
        {"hero", false, false, "", ""},
        {"/hero", false, false, "", ""},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto source = ParseImageSource(c.source, error);
        // Stops before the optional is dereferenced. For valid atlas sources the part before the
        // slash is used twice, so "ui/hero_icon" gives "Atlases/ui/ui" and the sprite "hero_icon".
        ASSERT_EQ(source.has_value(), c.valid) << c.source;
        if (!source) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(source->clock, c.clock) << c.source;
        if (!c.clock) {
            EXPECT_EQ(source->AssetPath(), c.asset);
            EXPECT_EQ(source->spriteName, c.sprite);
        }
    }
}

}  // namespace
}  // namespace orv::ui
