// The rich-text host: images inline where the layout puts them (read back
// from the frame), Arabic shaped and ordered right to left with Latin runs
// kept left to right, wrapping, links that click once, and the image
// element's sizes and clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Input.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/text/Font.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestFonts.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIButton.h"
#include "toolkit/UISprite.h"
#include "ui/richtext/RichTextGlyphs.h"
#include "ui/richtext/RichTextImage.h"
#include "ui/richtext/RichTextLink.h"
#include "ui/richtext/UIRichText.h"

namespace orv::ui {
namespace {

using engine::Color32;

const Color32 kRed{255, 0, 0, 255};

bool IsRed(Color32 c) {
    return c.r > 200 && c.g < 40 && c.b < 40;
}

class RichTextHostTest : public toolkit::test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        latin = test::LoadSystemFont(test::kLatinFont);
        arabic = test::LoadSystemFont(test::kArabicFont);
        arabic->SetFallbacks({latin.get()});
        // A red atlas: "smile" 15 x 15 (shown 16 x 16), "big" 25 x 31, and
        // two animation frames.
        texture = std::make_shared<engine::Texture2D>(64, 64);
        texture->SetPixels32(std::vector<Color32>(64 * 64, kRed));
        texture->Apply();
        material =
            std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent Colored"));
        material->SetMainTexture(texture.get());
        atlas = Child("Atlas")->AddComponent<toolkit::UIAtlas>();
        atlas->SetSpriteMaterial(material.get());
        atlas->SetSpriteList({{"smile", 0, 0, 15, 15},
                              {"big", 16, 0, 25, 31},
                              {"walk_2", 0, 32, 12, 12},
                              {"walk_1", 0, 32, 9, 7}});
    }

    // A host whose block's top left is the screen's top left.
    UIRichText* Host(const std::string& markup, engine::Font* font, int size = 20) {
        auto* host = Child("RichText", -kWidth / 2.0f, kHeight / 2.0f)->AddComponent<UIRichText>();
        host->SetFont(font);
        host->SetFontSize(size);
        host->RegisterAtlas("emoji", atlas);
        host->SetText(markup);
        return host;
    }

    // The pieces whose (shaped) text is `text`.
    static const RichTextPiece* Piece(const UIRichText& host, const std::string& text) {
        for (const RichTextPiece& piece : host.layout().pieces) {
            if (host.layout().PieceText(piece) == text) {
                return &piece;
            }
        }
        return nullptr;
    }

    // The screen point of a block point (y down from the block's top).
    static engine::Vector2 BlockScreen(float x, float y) { return {x, kHeight - y}; }

    std::shared_ptr<engine::Font> latin;
    std::shared_ptr<engine::Font> arabic;
    std::shared_ptr<engine::Texture2D> texture;
    std::shared_ptr<engine::Material> material;
    toolkit::UIAtlas* atlas = nullptr;
};

TEST_F(RichTextHostTest, AnInlineImageIsDrawnRightAfterTheTextBeforeIt) {
    UIRichText* host = Host("ab<img src=\"emoji/smile\">cd", latin.get());
    Frame();
    Frame();

    // Where the text layer alone ends "ab" at this size.
    engine::TextSettings settings;
    settings.size = 20;
    const float expectedX = latin->Layout("ab", settings)->lines[0].width;
    const RichTextPiece* image = nullptr;
    for (const RichTextPiece& piece : host->layout().pieces) {
        if (piece.kind == RichTextPiece::Kind::Image) {
            image = &piece;
        }
    }
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(image->rect.x, expectedX, 0.01f);
    EXPECT_EQ(image->rect.width, 16);
    EXPECT_EQ(image->rect.height, 16);
    // It sits on the baseline, and "cd" starts after it.
    EXPECT_FLOAT_EQ(image->rect.y + image->rect.height, image->baseline);
    EXPECT_NEAR(Piece(*host, "cd")->rect.x, expectedX + 16, 0.01f);

    // Along the image's middle row the first red pixel is its left edge.
    const int row = kHeight - 1 - static_cast<int>(image->rect.y + 8);
    int firstRed = -1;
    int lastRed = -1;
    for (int x = 0; x < kWidth; ++x) {
        if (IsRed(target->GetPixel32(x, row))) {
            lastRed = x;
            if (firstRed < 0) {
                firstRed = x;
            }
        }
    }
    EXPECT_NEAR(firstRed, expectedX, 1.0);
    EXPECT_NEAR(lastRed, expectedX + 15, 1.0);
    // The glyphs left of it are drawn, and white.
    bool glyphPixels = false;
    for (int x = 0; x < static_cast<int>(expectedX); ++x) {
        for (int y = 0; y < 30; ++y) {
            const Color32 c = target->GetPixel32(x, kHeight - 1 - y);
            glyphPixels = glyphPixels || (c.r > 150 && c.g > 150 && c.b > 150);
        }
    }
    EXPECT_TRUE(glyphPixels);
}

TEST_F(RichTextHostTest, ArabicIsShapedAndRunsRightToLeftWithLatinKeptLeftToRight) {
    // "سلام عليكم" then a Latin run; the paragraph runs right to left.
    UIRichText* host =
        Host("\u0633\u0644\u0627\u0645 abc def \u0639\u0644\u064A\u0643\u0645", arabic.get(), 18);
    host->Refresh();

    // Seen initial, the lam-alef ligature (final), meem isolated.
    const RichTextPiece* salam = Piece(*host, "\uFEB3\uFEFC\uFEE1");
    // Ain initial, lam medial, yeh medial, kaf medial, meem final.
    const RichTextPiece* alaykum = Piece(*host, "\uFECB\uFEE0\uFEF4\uFEDC\uFEE2");
    const RichTextPiece* abc = Piece(*host, "abc");
    const RichTextPiece* def = Piece(*host, "def");
    ASSERT_TRUE(salam && alaykum && abc && def);
    EXPECT_TRUE(host->layout().lines[0].rightToLeft);
    EXPECT_GT(salam->rect.x, abc->rect.x);
    EXPECT_LT(abc->rect.x, def->rect.x);
    EXPECT_GT(def->rect.x, alaykum->rect.x);
    // Within a word the first letter is the rightmost glyph.
    const auto& glyphs = salam->layout->glyphs;
    ASSERT_GE(glyphs.size(), 2u);
    auto first = std::find_if(glyphs.begin(), glyphs.end(),
                              [](const engine::GlyphQuad& q) { return q.textIndex == 0; });
    ASSERT_NE(first, glyphs.end());
    for (const engine::GlyphQuad& quad : glyphs) {
        EXPECT_LE(quad.rect.x, first->rect.x);
    }

    // Harakat are deleted by the game's settings.
    host->SetText("\u0633\u064E\u0644\u0627\u0645");
    host->Refresh();
    EXPECT_NE(Piece(*host, "\uFEB3\uFEFC\uFEE1"), nullptr);

    // Pixels: a short right-to-left line ends at the right edge, by its own
    // direction as by the host's setting.
    host->SetText("\u0633\u0644\u0627\u0645");
    host->SetMaxWidth(kWidth);
    auto inked = [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            for (int y = 0; y < 30; ++y) {
                const Color32 c = target->GetPixel32(x, kHeight - 1 - y);
                if (c.r > 100) {
                    return true;
                }
            }
        }
        return false;
    };
    for (bool rightToLeft : {false, true}) {
        host->SetRightToLeft(rightToLeft);
        Frame();
        Frame();
        EXPECT_TRUE(inked(kWidth - 40, kWidth)) << rightToLeft;
        EXPECT_FALSE(inked(0, kWidth / 2)) << rightToLeft;
    }
}

TEST_F(RichTextHostTest, LinesWrapBetweenWordsAndALongWordBreaksInside) {
    UIRichText* host = Host("aaa bbb ccc<br>WWWWWWWWWWWW", latin.get(), 16);
    host->SetMaxWidth(60);
    host->Refresh();
    const RichTextLayout& layout = host->layout();
    ASSERT_GE(layout.lines.size(), 4u);
    for (const RichTextLine& line : layout.lines) {
        EXPECT_LE(line.width, 60.01f);
        EXPECT_GE(line.height, 16);
    }
    // Lines go down without overlapping.
    for (std::size_t i = 1; i < layout.lines.size(); ++i) {
        EXPECT_GE(layout.lines[i].top, layout.lines[i - 1].top + layout.lines[i - 1].height);
    }
    // "bbb" wrapped to the start of the next line, the space before it
    // takes no room, and "ccc" still fits beside it; the break starts
    // another line.
    const RichTextPiece* bbb = Piece(*host, "bbb");
    ASSERT_NE(bbb, nullptr);
    EXPECT_EQ(bbb->rect.x, 0);
    EXPECT_EQ(bbb->line, 1);
    EXPECT_EQ(layout.pieces[1].rect.width, 0);
    EXPECT_EQ(Piece(*host, "ccc")->line, 1);
    int longParts = 0;
    for (const RichTextPiece& piece : layout.pieces) {
        longParts += piece.line >= 2 ? 1 : 0;
    }
    EXPECT_GE(longParts, 2);

    // Centred: the first line sits in the middle of the wrap width.
    host->SetAlignment(toolkit::TextAlign::Center);
    host->Refresh();
    const RichTextLine& first = host->layout().lines[0];
    EXPECT_NEAR(first.left, (60 - first.width) / 2, 0.51f);
}

TEST_F(RichTextHostTest, ALinkClickReachesTheHostOnceAndPressingTintsIt) {
    UIRichText* host = Host(
        "hi <a href=\"player:42\"><font color=\"#00FF00\">Bob</font></a> "
        "<a href=\"gift:7\"><img src=\"emoji/smile\"></a>",
        latin.get());
    std::vector<std::string> clicks;
    host->onLinkClick.Add([&](const std::string& link) { clicks.push_back(link); });
    Frame();
    Frame();

    const RichTextPiece* bob = Piece(*host, "Bob");
    ASSERT_NE(bob, nullptr);
    const engine::Vector2 at = BlockScreen(bob->rect.center().x, bob->rect.center().y);
    engine::Input::BeginTouch(0, at);
    Frame();
    // Pressed: the link's green times the pressed factor.
    RichTextGlyphs* link = nullptr;
    for (RichTextGlyphs* glyphs :
         host->GetSceneObject()->GetComponentsInChildren<RichTextGlyphs>()) {
        if (glyphs->GetSceneObject()->GetComponent<RichTextLink>()) {
            link = glyphs;
        }
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetSceneObject()->GetComponent<RichTextLink>()->linkText, "player:42");
    EXPECT_NEAR(link->color().g, host->linkPressedFactor, 0.01f);
    engine::Input::EndTouch(0, at);
    Frame();
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"player:42"});

    // The image link, and a tap on plain text that clicks nothing.
    const RichTextPiece* image = nullptr;
    for (const RichTextPiece& piece : host->layout().pieces) {
        if (piece.kind == RichTextPiece::Kind::Image) {
            image = &piece;
        }
    }
    ASSERT_NE(image, nullptr);
    const engine::Vector2 imageAt = BlockScreen(image->rect.center().x, image->rect.center().y);
    engine::Input::BeginTouch(0, imageAt);
    Frame();
    engine::Input::EndTouch(0, imageAt);
    Frame();
    const RichTextPiece* hi = Piece(*host, "hi");
    const engine::Vector2 hiAt = BlockScreen(hi->rect.center().x, hi->rect.center().y);
    engine::Input::BeginTouch(0, hiAt);
    Frame();
    engine::Input::EndTouch(0, hiAt);
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"player:42", "gift:7"}));
}

TEST_F(RichTextHostTest, ImageElementsReportEvenSizesAndDrawOnlyUnderARoot) {
    const RichTextImage::AtlasLookup lookup = [&](const std::string& name) {
        return name == "emoji" ? atlas : nullptr;
    };
    struct Case {
        const char* source;
        int fps;
        int width;
        int height;
    };
    const Case cases[] = {
        {"emoji/big", -1, 26, 32},                               // odd sizes get one more
        {"emoji/smile", -1, 16, 16}, {"emoji/walk_", 8, 10, 8},  // the first frame by name
        {"emoji/", 8, 16, 16},     // no prefix: the atlas's first sprite
        {"emoji/none", -1, 1, 1},  // no such sprite
        {"#TIME", -1, 120, 20},    // the clock, in any case
        {"../x/y", -1, 1, 1},      // refused atlas names load nothing
        {"a\\b/y", -1, 1, 1},
    };
    for (const Case& c : cases) {
        RichTextImage image(c.source, c.fps, lookup);
        EXPECT_EQ(image.Width(), c.width) << c.source;
        EXPECT_EQ(image.Height(), c.height) << c.source;
    }
    RichTextImage walk("emoji/walk_", 8, lookup);
    EXPECT_TRUE(walk.isAnim());
    EXPECT_EQ(walk.spriteName(), "walk_");

    // Without the root transform as user data nothing is drawn.
    RichTextImage smile("emoji/smile", -1, lookup);
    {
        test::ConsoleCapture console;
        EXPECT_EQ(smile.Draw("a", {0, 0, 16, 16}, kRed, "", rootObject), nullptr);
        EXPECT_TRUE(console.Contains("Can't draw without root."));
    }
    // Under the root: centred at (X + W/2, -H/2 - Y), depth 2, a centre pivot.
    engine::SceneObject* go = smile.Draw("", {10, 4, 16, 16}, kRed, "", rootObject->GetTransform());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), "image");
    EXPECT_EQ(go->GetTransform()->LocalPosition(), engine::Vector3(18, -12, -1));
    auto* sprite = go->GetComponent<toolkit::UISprite>();
    EXPECT_EQ(sprite->spriteName(), "smile");
    EXPECT_EQ(sprite->depth(), 2);
    EXPECT_EQ(go->GetComponent<toolkit::UIButton>(), nullptr);

    // Under a right-to-left host with Arabic text handling on, flipped.
    auto* host = Host("", latin.get());
    host->SetRightToLeft(true);
    RichTextImage::SetArabicCheck([] { return true; });
    go = smile.Draw("b", {0, 0, 16, 16}, kRed, "", host->GetTransform());
    RichTextImage::SetArabicCheck(nullptr);
    EXPECT_EQ(go->GetComponent<toolkit::UISprite>()->flip(), toolkit::Flip::Horizontally);

    EXPECT_EQ(RichTextImage::ClockText(9, 5, 3, 42), "09:05:03.042");
}

TEST_F(RichTextHostTest, ImagesRegisteredAgainLayTheTextOutAgain) {
    auto square = [](int side) {
        auto t = std::make_shared<engine::Texture2D>(side, side);
        t->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(side * side), kRed));
        t->Apply();
        return t;
    };
    const auto small = square(10);
    const auto large = square(20);
    UIRichText* host = Host("ab<img src=\"demo/icon\">cd", latin.get());
    host->RegisterImage("demo", "icon", small.get());
    Frame();
    const float before = Piece(*host, "cd")->rect.x;
    host->RegisterImage("demo", "icon", large.get());
    Frame();
    EXPECT_NEAR(Piece(*host, "cd")->rect.x, before + 10, 0.01f);
    host->RegisterImage("demo", "icon", small.get());
    Frame();
    EXPECT_NEAR(Piece(*host, "cd")->rect.x, before, 0.01f);
}

TEST_F(RichTextHostTest, ReleasingDeviceResourcesDropsTheDrawnObjectsUntilTheNextLayout) {
    UIRichText* host = Host("x<img src=\"emoji/smile\">", latin.get());
    Frame();
    EXPECT_EQ(host->images().size(), 2u);
    EXPECT_FALSE(host->GetSceneObject()->GetComponentsInChildren<toolkit::UISprite>().empty());
    UIRichText::ReleaseDeviceResources();
    EXPECT_TRUE(host->images().empty());
    Frame();
    Frame();
    EXPECT_EQ(host->images().size(), 2u);
    EXPECT_EQ(host->GetSceneObject()->GetComponentsInChildren<toolkit::UISprite>().size(), 1u);
}

}  // namespace
}  // namespace orv::ui
