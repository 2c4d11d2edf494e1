// A rich-text image whose atlas the host does not hold: "ui/hero_icon" loads
// the template Atlases/ui/ui from a bundle packed by the authoring tool, the
// inline image is drawn with that atlas's pixels, and its loader is held
// until the text changes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/package/Package.h"
#include "engine/render/DrawRequest.h"
#include "engine/text/Font.h"
#include "res/loader/AssetLoader.h"
#include "tests/res/BundleTestFixture.h"
#include "tests/support/TestFonts.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/ToolkitFields.h"
#include "toolkit/UISprite.h"
#include "ui/richtext/UIRichText.h"

namespace orv::ui {
namespace {

using engine::Color32;

// Writes a small project to a temporary folder, packs and boots it, then draws a rich-text block
// and reads the frame back. The project is a chain: the prefab names the material, and the
// material names the sheet, both through bundle references. SetUp() builds the package before the
// scene and font; the test then checks the layout, the pixels and the loader's reference count, in
// that order.
constexpr int kWidth = 128;
constexpr int kHeight = 64;
constexpr const char* kAtlasAsset = "Atlases/ui/ui";
const Color32 kGreen{0, 255, 0, 255};
const Color32 kBlue{0, 0, 255, 255};

// A 16 x 8 sheet: the left half green (the sprite), the right half blue.
std::string SheetPng() {
    // All rows are alike, so the picture reads the same whichever end row 0 is at.
    engine::Texture2D sheet(16, 8);
    std::vector<Color32> pixels(16 * 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            pixels[static_cast<std::size_t>(y * 16 + x)] = x < 8 ? kGreen : kBlue;
        }
    }
    sheet.SetPixels32(pixels);
    const auto bytes = sheet.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// Ref("ui_mat") gives {"bundle": "atlases/ui.bytes", "asset": "ui_mat"}. The name goes in
// unescaped, so it must not contain quotes or backslashes.
std::string Ref(const std::string& asset) {
    return R"({"bundle": "atlases/ui.bytes", "asset": ")" + asset + R"("})";
}

class RichTextBundleAtlasTest : public test::BundleFixture {
protected:
    void SetUp() override {
        // Templates name the toolkit's components and fields.
        toolkit::DeclareToolkitFields();
        // The same text is written into the project and passed to PackAndBoot(), so the two cannot
        // drift apart.
        const std::string config = R"({"ab_dirs": ["Atlases"]})";
        _src.Write("package.json", R"({"identifier": "com.orv.richtext", "version": "1.0.0"})");
        _src.Write("config.json", config);
        _src.Write("HotRes/Atlases/ui/ui_sheet.png", SheetPng());
        _src.Write("HotRes/Atlases/ui/ui_mat.mat",
                   R"({"shader": "Unlit/Transparent Colored", "textures": {"_MainTex": )" +
                       Ref("ui_sheet") + "}}");
        _src.Write("HotRes/Atlases/ui/ui.prefab",
                   R"({"name": "ui", "components": [{"type": "UIAtlas", "fields": {"material": )" +
                       Ref("ui_mat") +
                       R"(, "sprites": [{"name": "hero_icon", "x": 0, "y": 0, "width": 8, )"
                       R"("height": 8}]}}]})");
        // A fatal failure inside the helper returns from the helper alone; this wrapper also ends
        // SetUp(), so no scene is built on a failed boot.
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, PackOptions{}, config));
        scene = toolkit::test::UIScene::Make(kWidth, kHeight);
        const std::string bytes = test::ReadSystemFont(test::kLatinFont);
        std::string error;
        font = engine::Font::Decode(engine::Blob(engine::Bytes(bytes.begin(), bytes.end())), error);
        ASSERT_NE(font, nullptr) << error;
    }
    // These are static calls that reset state shared by the whole process, which would otherwise
    // carry over into the next test.
    void TearDown() override {
        engine::DrawSubmissions::Clear();
        engine::Screen::Reset();
        engine::Package::ClearCache();
    }

    // Finds the loader in the cache by asset path and type, so it is of use once the image has
    // asked for its atlas.
    static std::shared_ptr<AssetLoader> AtlasLoader() {
        return AbstractLoader::GetCacheLoader<AssetLoader>(kAtlasAsset,
                                                           engine::SceneObject::StaticType());
    }

    test::TempDir _src;
    toolkit::test::UIScene scene;
    // The host is given a raw pointer, so the fixture keeps the font alive for the length of the
    // test.
    std::shared_ptr<engine::Font> font;
};

TEST_P(RichTextBundleAtlasTest, AnImageLoadsItsAtlasFromTheBundleAndDrawsItsPixels) {
    // The block's top left at the screen's top left.
    engine::SceneObject* go = toolkit::UITools::AddChild(scene.rootObject);
    // The origin is the middle of the screen, which puts the top left corner at (-64, 32).
    go->GetTransform()->SetLocalPosition({-kWidth / 2.0f, kHeight / 2.0f, 0});
    auto* host = go->AddComponent<UIRichText>();
    host->SetFont(font.get());
    host->SetFontSize(16);
    host->SetText("ab<img src=\"ui/hero_icon\">cd");
    _player.Frame(1.0f / 30.0f);
    _player.Frame(1.0f / 30.0f);

    // Text runs take an entry as well: "ab", the image and "cd" make three, with the image at
    // index 1.
    ASSERT_EQ(host->images().size(), 3u);
    const RichTextImage* image = host->images()[1].get();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->uiAtlas(), nullptr);
    EXPECT_EQ(image->uiAtlas()->GetSceneObject()->Name(), "ui");
    const auto loader = AtlasLoader();
    ASSERT_NE(loader, nullptr);
    // The local shared pointer does not add to this count; the one reference belongs to the image.
    EXPECT_EQ(loader->RefCount(), 1);

    const RichTextPiece* piece = nullptr;
    for (const RichTextPiece& p : host->layout().pieces) {
        if (p.kind == RichTextPiece::Kind::Image) {
            piece = &p;
        }
    }
    ASSERT_NE(piece, nullptr);
    // The size comes from the prefab's sprite entry and not from the 16 x 8 sheet.
    EXPECT_EQ(piece->rect.width, 8);
    EXPECT_EQ(piece->rect.height, 8);
    const auto sprites = go->GetComponentsInChildren<toolkit::UISprite>();
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->spriteName(), "hero_icon");

    // The sprite's green fills the image's box; the sheet's blue half is
    // drawn nowhere.
    int green = 0;
    int blue = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color32 c = scene.target->GetPixel32(x, y);
            // Each true comparison adds one. White text has all three channels high, so the glyphs
            // are not counted.
            green += c.g > 200 && c.r < 40 && c.b < 40;
            blue += c.b > 200 && c.r < 40 && c.g < 40;
        }
    }
    // The 8 x 8 sprite is drawn at one unit per pixel, which makes 64 pixels.
    EXPECT_EQ(green, 64);
    EXPECT_EQ(blue, 0);
    // The layout counts y down from the block's top while pixel rows count up from the bottom.
    // With rect.y at 6, the image's middle is at 10 and the row is 63 - 10 = 53.
    const int row = kHeight - 1 - static_cast<int>(piece->rect.y + 4);
    const Color32 centre = scene.target->GetPixel32(static_cast<int>(piece->rect.x + 4), row);
    EXPECT_GT(centre.g, 200);

    // New text lets the atlas go.
    host->SetText("no images");
    _player.Frame(1.0f / 30.0f);
    // The loader object is still alive through the local pointer, so its count can be read after
    // the image has released it.
    EXPECT_EQ(loader->RefCount(), 0);
}

// A parameterised test runs only when instantiated; this gives it the zip package as its single
// kind.
INSTANTIATE_TEST_SUITE_P(Packages, RichTextBundleAtlasTest, testing::Values(test::PackageKind::Zip),
                         test::KindName);

}  // namespace
}  // namespace orv::ui
