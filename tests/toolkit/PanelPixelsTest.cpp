// What panels draw, read back as pixels: sprites from atlas rectangles,
// clipping with soft edges, depth within and between panels, label colours.

#include <gtest/gtest.h>

#include "engine/assets/Shader.h"
#include "engine/text/Font.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TestFonts.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UILabel.h"

namespace orv::toolkit {
namespace {

using engine::Color32;

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

class PanelPixelsTest : public test::UIFixture {
protected:
    // A 32x32 atlas: red top left, green top right, blue bottom left, white
    // bottom right; sprites named after their quarter.
    UIAtlas* MakeAtlas() {
        _atlasTexture = std::make_shared<engine::Texture2D>(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const bool top = y >= 16;  // pixel rows count from the bottom
                const bool right = x >= 16;
                const Color32 c =
                    top ? (right ? kGreen : kRed) : (right ? Color32(255, 255, 255, 255) : kBlue);
                _atlasTexture->SetPixel(x, y, c);
            }
        }
        _atlasTexture->Apply();
        _material =
            std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent Colored"));
        _material->SetMainTexture(_atlasTexture.get());
        auto* atlas = Child("Atlas")->AddComponent<UIAtlas>();
        atlas->SetSpriteMaterial(_material.get());
        atlas->SetSpriteList({{"red", 0, 0, 16, 16},
                              {"green", 16, 0, 16, 16},
                              {"blue", 0, 16, 16, 16},
                              {"white", 16, 16, 16, 16}});
        return atlas;
    }

    std::shared_ptr<engine::Texture2D> _atlasTexture;
    std::shared_ptr<engine::Material> _material;
};

TEST_F(PanelPixelsTest, ASpriteDrawsItsAtlasRectangleOverTheWidgetsScreenRectangle) {
    UIAtlas* atlas = MakeAtlas();
    auto* sprite = Child("Sprite", 10, 5)->AddComponent<UISprite>();
    sprite->SetAtlas(atlas);
    sprite->SetSpriteName("red");
    sprite->SetDimensions(40, 20);
    auto* other = Child("Other", -40, -15)->AddComponent<UISprite>();
    other->SetAtlas(atlas);
    other->SetSpriteName("white");
    other->SetPivot(Pivot::BottomLeft);
    other->SetDimensions(10, 10);
    Frame();

    // Centre pivot: the rectangle is x -10..30, y -5..15.
    EXPECT_EQ(PixelAt(10, 5), kRed);
    EXPECT_EQ(PixelAt(-6, -1), kRed);
    EXPECT_EQ(PixelAt(26, 11), kRed);
    EXPECT_EQ(PixelAt(-12, 5), kBlack);
    EXPECT_EQ(PixelAt(10, 17), kBlack);
    // The second one from its bottom-left pivot: x -40..-30, y -15..-5.
    EXPECT_EQ(PixelAt(-35, -10), Color32(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(-42, -10), kBlack);

    sprite->SetSpriteName("blue");
    sprite->SetFlip(Flip::Horizontally);
    Frame();
    EXPECT_EQ(PixelAt(10, 5), kBlue);
    // One atlas, one draw call for both sprites.
    EXPECT_EQ(panel->drawCalls().size(), 1u);
}

TEST_F(PanelPixelsTest, ASlicedSpriteKeepsItsBordersAndAFilledOneShowsItsPart) {
    UIAtlas* atlas = MakeAtlas();
    // The whole atlas as one sprite with 16-pixel borders: the corners keep
    // their colours at any size.
    atlas->SetSpriteList({{"all", 0, 0, 32, 32, 16, 16, 16, 16}});
    auto* sliced = Child("Sliced", -30, 0)->AddComponent<UISprite>();
    sliced->SetAtlas(atlas);
    sliced->SetSpriteName("all");
    sliced->SetType(SpriteType::Sliced);
    sliced->SetDimensions(60, 40);
    Frame();
    EXPECT_EQ(PixelAt(-58, 18), kRed);
    EXPECT_EQ(PixelAt(-2, 18), kGreen);
    EXPECT_EQ(PixelAt(-58, -18), kBlue);

    auto* filled = Child("Filled", 30, 0)->AddComponent<UISprite>();
    filled->SetAtlas(atlas);
    filled->SetSpriteName("all");
    filled->SetType(SpriteType::Filled);
    filled->SetDimensions(40, 40);
    filled->SetFillAmount(0.25f);
    Frame();
    EXPECT_EQ(PixelAt(12, 10), kRed);
    EXPECT_EQ(PixelAt(22, 10), kBlack);
}

TEST_F(PanelPixelsTest, AClipRegionCutsChildPixelsWithASoftEdgeBetween) {
    engine::SceneObject* clipped = Child("Clipped");
    auto* clip = clipped->AddComponent<UIPanel>();
    clip->clipping = Clipping::SoftClip;
    clip->baseClipRegion = {0, 0, 40, 40};
    clip->clipSoftness = {8, 8};
    Block("Bar", 0, 0, 100, 20, {255, 255, 255, 255}, 0, clipped);
    Frame();

    EXPECT_EQ(PixelAt(0, 0), Color32(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(-10, 0), Color32(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(30, 0), kBlack);
    EXPECT_EQ(PixelAt(-30, 0), kBlack);
    // Inside the 8-pixel soft band (the region's edge is at 20).
    const Color32 soft = PixelAt(16.5f, 0);
    EXPECT_GT(soft.r, 40);
    EXPECT_LT(soft.r, 215);

    // Moving the clip offset moves the window, not the content.
    clip->SetClipOffset({20, 0});
    Frame();
    EXPECT_EQ(PixelAt(30, 0), Color32(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(-10, 0), kBlack);
}

TEST_F(PanelPixelsTest, DepthOrdersWidgetsInAPanelAndPanelDepthOrdersPanels) {
    UITexture* red = Block("Red", 0, 0, 30, 30, kRed, 2);
    UITexture* green = Block("Green", 10, 0, 30, 30, kGreen, 1);
    Frame();
    EXPECT_EQ(PixelAt(5, 0), kRed);
    red->SetDepth(0);
    Frame();
    EXPECT_EQ(PixelAt(5, 0), kGreen);
    (void)green;

    // A panel of lower depth draws under, whatever its widgets' depths.
    engine::SceneObject* lowObject = Child("Low");
    auto* low = lowObject->AddComponent<UIPanel>();
    low->SetDepth(5);
    Block("Blue", -40, 0, 20, 20, kBlue, 100, lowObject);
    engine::SceneObject* highObject = Child("High");
    auto* high = highObject->AddComponent<UIPanel>();
    high->SetDepth(6);
    Block("Top", -35, 0, 20, 20, kRed, 0, highObject);
    Frame();
    EXPECT_EQ(PixelAt(-38, 0), kRed);
    low->SetDepth(7);
    Frame();
    EXPECT_EQ(PixelAt(-38, 0), kBlue);
}

std::shared_ptr<engine::Font> LatinFont() {
    const std::string bytes = orv::test::ReadSystemFont(orv::test::kLatinFont);
    std::string error;
    auto font =
        engine::Font::Decode(engine::Blob(engine::Bytes(bytes.begin(), bytes.end())), error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

TEST_F(PanelPixelsTest, ALabelsColourCodesColourItsGlyphs) {
    auto font = LatinFont();
    ASSERT_NE(font, nullptr);
    auto* label = Child("Label", 0, 0)->AddComponent<UILabel>();
    label->SetFont(font.get());
    label->SetFontSize(40);
    label->SetDimensions(120, 50);
    label->SetText("[FF0000]I[-]   [00FF00FF]I[-]");
    Frame();

    // Along the middle of the line: red pixels, then green ones, and
    // nothing in other colours (blending aside).
    int firstRed = -1, firstGreen = -1;
    for (int x = 0; x < kWidth; ++x) {
        const Color32 c = target->GetPixel32(x, kHeight / 2 + 4);
        if (c.r > 200 && c.g < 30 && firstRed < 0) {
            firstRed = x;
        }
        if (c.g > 200 && c.r < 30 && firstGreen < 0) {
            firstGreen = x;
        }
    }
    ASSERT_GE(firstRed, 0);
    ASSERT_GE(firstGreen, 0);
    EXPECT_LT(firstRed, firstGreen);

    label->SetGrey(true);
    Frame();
    const Color32 grey = target->GetPixel32(firstRed + 1, kHeight / 2 + 4);
    EXPECT_EQ(grey.r, grey.g);
}

TEST_F(PanelPixelsTest, ALabelPutsAnArabicParagraphOnTheRightUnlessToldOtherwise) {
    auto latin = LatinFont();
    auto arabic = orv::test::LoadSystemFont(orv::test::kArabicFont);
    ASSERT_TRUE(latin && arabic);
    latin->SetFallbacks({arabic.get()});
    auto* label = Child("Label", 0, 0)->AddComponent<UILabel>();
    label->SetFont(latin.get());
    label->SetFontSize(20);
    label->SetDimensions(kWidth, 40);
    // "salam".
    label->SetText("\u0633\u0644\u0627\u0645");
    // The leftmost and rightmost columns with ink in the label's rows.
    int from = -1, to = -1;
    auto inked = [&] {
        from = to = -1;
        for (int x = 0; x < kWidth; ++x) {
            for (int y = kHeight / 2 - 15; y < kHeight / 2 + 15; ++y) {
                if (target->GetPixel32(x, y).r > 100) {
                    from = from < 0 ? x : from;
                    to = x;
                }
            }
        }
    };
    Frame();
    inked();
    EXPECT_GT(from, kWidth / 2);
    EXPECT_GE(to, kWidth - 4);

    label->SetAlignment(TextAlign::Left);
    Frame();
    inked();
    EXPECT_GE(from, 0);
    EXPECT_LE(from, 4);
    EXPECT_LT(to, kWidth / 2);
}

// Scripts size a background to a label right after setting its text.
TEST_F(PanelPixelsTest, ALabelsPrintedSizeIsItsNewTextsBeforeAnyPass) {
    auto font = LatinFont();
    ASSERT_NE(font, nullptr);
    auto* label = Child("Label", 0, 0)->AddComponent<UILabel>();
    EXPECT_EQ(label->printedSize(), engine::Vector2()) << "no font, nothing laid out";
    label->SetFont(font.get());
    label->SetFontSize(20);
    label->SetDimensions(400, 50);
    label->SetText("[FF0000]Hi[-]");
    const engine::Vector2 shortText = label->printedSize();
    EXPECT_GT(shortText.x, 0.0f);
    EXPECT_GT(shortText.y, 0.0f);
    label->SetText("Hi Hi Hi");
    EXPECT_GT(label->printedSize().x, shortText.x * 2);
    Frame();
    EXPECT_GT(label->printedSize().x, shortText.x * 2) << "the pass lays out the same";
    label->SetDimensions(30, 50);
    EXPECT_GT(label->printedSize().y, shortText.y * 2) << "wrapped at the new width";
}

// A widget under an object that carries no panel draws nothing: it says so
// once, and draws once it sits under a panel, however it got there.
TEST_F(PanelPixelsTest, AWidgetWithoutAPanelWarnsOnceAndDrawsOnceMovedUnderOne) {
    orv::test::ConsoleCapture console;
    engine::SceneObject* bare = engine::SceneObject::Create("LUi");
    UITexture* icon = Block("Icon", 10, 5, 20, 20, kRed, 0, bare);
    Frame();
    Frame();
    EXPECT_EQ(icon->panel(), nullptr);
    EXPECT_EQ(console.Count("UITexture LUi/Icon: no UIPanel on it or above it"), 1);

    icon->GetTransform()->SetParent(rootObject->GetTransform(), false);
    Frame();
    EXPECT_EQ(icon->panel(), panel);
    EXPECT_EQ(PixelAt(10, 5), kRed);
    EXPECT_EQ(console.Count("no UIPanel"), 1);
}

}  // namespace
}  // namespace orv::toolkit
