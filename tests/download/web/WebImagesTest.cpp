// Image files of the data directory shown in UI sprites and textures, and
// the components that bind their widget when they start.

#include <gtest/gtest.h>

#include <filesystem>

#include "download/web/AsyncUIWidgets.h"
#include "download/web/WebAtlas.h"
#include "download/web/WebManager.h"
#include "download/web/WebTexture.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/FileUtils.h"
#include "res/cache/ResCache.h"
#include "tests/res/cache/ResCacheFixture.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv::test {
namespace {

using engine::SceneObject;
using toolkit::UISprite;
using toolkit::UITexture;

// A PNG of one colour.
std::string Png(int width, int height, engine::Color32 colour) {
    // The encoder works from a texture filled pixel by pixel with the colour, which is why the
    // vector holds width times height entries.
    engine::Texture2D texture(width, height);
    texture.SetPixels32(std::vector<engine::Color32>(width * height, colour));
    auto bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// Prepares two images that differ in size, colour and alpha, so a test can tell from a single
// pixel which file was decoded and in which format. WebManager keeps images by name beyond a
// single test, hence the reset before and after.
class WebImagesTest : public ResCacheFixture {
protected:
    void SetUp() override {
        ResCacheFixture::SetUp();
        WebManager::Reset();
        // Alpha 128 is what tells the RGBA setters from the RGB ones: it survives in the first
        // case and becomes 255 in the second.
        FileUtils::WriteFile("head/red.png", Png(4, 2, {255, 0, 0, 128}));
        FileUtils::WriteFile("head/blue.png", Png(8, 8, {0, 0, 255, 255}));
    }
    void TearDown() override {
        WebManager::Reset();
        ResCacheFixture::TearDown();
    }
    static engine::Color32 FirstPixel(engine::Texture* texture) {
        // A null or different kind of texture gives a default colour instead of a crash, so the
        // caller's comparison fails with a readable message.
        auto* t2d = engine::Cast<engine::Texture2D>(texture);
        return t2d ? t2d->GetPixel32(0, 0) : engine::Color32{};
    }
};

TEST_P(WebImagesTest, OneNameShowsTheFirstFileUntilReset) {
    auto* sprite = SceneObject::Create("head")->AddComponent<UISprite>();
    ASSERT_EQ(sprite->GetSceneObject()->GetComponent<toolkit::UIAtlas>(), nullptr);
    // The name is the cache key and also becomes the sprite name; the path matters only when the
    // name is not cached yet.
    WebManager::SetUISpriteRGBA("head/red.png", sprite, "player_7");
    auto* atlas = sprite->GetSceneObject()->GetComponent<toolkit::UIAtlas>();
    ASSERT_NE(atlas, nullptr) << "a sprite without an atlas gets one";
    EXPECT_EQ(sprite->atlas(), atlas);
    EXPECT_EQ(sprite->spriteName(), "player_7");
    ASSERT_EQ(atlas->spriteList().size(), 1u);
    const toolkit::UISpriteData& entry = atlas->spriteList()[0];
    EXPECT_EQ(entry.name, "player_7");
    EXPECT_EQ(entry.x, 0);
    // The entry covers the whole image, 4 by 2 pixels as written in SetUp.
    EXPECT_EQ(entry.width, 4);
    EXPECT_EQ(entry.height, 2);
    EXPECT_EQ(atlas->spriteMaterial()->GetShader()->Name(), "Unlit/Transparent Colored");
    EXPECT_EQ(FirstPixel(atlas->texture()).a, 128);

    // Another file under the same name, and the RGB setter: the first entry.
    auto* other = SceneObject::Create("other")->AddComponent<UISprite>();
    // The name is already known, so neither blue.png nor the RGB format is used. The second sprite
    // gets an atlas component of its own that shares the first one's texture.
    WebManager::SetUISpriteRGB("head/blue.png", other, "player_7");
    auto* otherAtlas = other->GetSceneObject()->GetComponent<toolkit::UIAtlas>();
    EXPECT_EQ(otherAtlas->texture(), atlas->texture());
    EXPECT_EQ(FirstPixel(otherAtlas->texture()).r, 255) << "the first file";
    EXPECT_EQ(FirstPixel(otherAtlas->texture()).a, 128) << "the first call's format";

    auto* texture = SceneObject::Create("tex")->AddComponent<UITexture>();
    WebManager::SetUITextureRGB("head/blue.png", texture, "banner");
    // The same rule holds for textures: "banner" was first loaded from the blue file, so asking
    // for the red one changes nothing.
    WebManager::SetUITextureRGBA("head/red.png", texture, "banner");
    EXPECT_EQ(FirstPixel(texture->mainTexture()).b, 255);
    // A direct load under a cached name returns the entry whose texture the widget shows, not a
    // second copy.
    EXPECT_EQ(WebTexture::LoadImage("head/red.png", "banner", engine::TextureFormat::RGBA32)
                  ->mTexture.get(),
              texture->mainTexture());

    // The reset forgets the name, so the next call reads the red file under "banner".
    WebManager::Reset();
    WebManager::SetUITextureRGBA("head/red.png", texture, "banner");
    EXPECT_EQ(FirstPixel(texture->mainTexture()).r, 255) << "decoded again after a reset";
}

TEST_P(WebImagesTest, RGBDropsAlpha) {
    auto* texture = SceneObject::Create("tex")->AddComponent<UITexture>();
    WebManager::SetUITextureRGB("head/red.png", texture, "opaque");
    EXPECT_EQ(FirstPixel(texture->mainTexture()).a, 255);
}

// A file path that can come from the server stays inside the data
// directory; missing and broken files leave the widget alone and cache
// nothing, so a later call tries again.
TEST_P(WebImagesTest, UnsafeMissingAndBrokenFilesChangeNothing) {
    // Plain text under a .png name passes the path check and fails only in decoding.
    FileUtils::WriteFile("head/broken.png", std::string("not an image"));
    // A real image beside the data directory: only the check keeps it out.
    const std::string outside = Png(2, 2, {9, 9, 9, 255});
    std::filesystem::path data = OrvDef::DataPath();
    // Write takes a path relative to the fixture's directory, so the place beside the data
    // directory is converted first.
    _dir.Write(std::filesystem::relative(data.parent_path() / "outside.png", _dir.Path()).string(),
               outside);
    auto* sprite = SceneObject::Create("head")->AddComponent<UISprite>();
    auto* texture = SceneObject::Create("tex")->AddComponent<UITexture>();
    // The first three paths leave the data directory. In head/../../x.png the first .. cancels
    // head and the second steps out, so looking at the start of the path is not enough. The last
    // two stay inside but are missing or broken.
    for (const char* path : {"../outside.png", "/etc/passwd", "head/../../x.png", "head/none.png",
                             "head/broken.png"}) {
        WebManager::SetUISpriteRGBA(path, sprite, "n");
        WebManager::SetUITextureRGBA(path, texture, "n");
        EXPECT_EQ(sprite->atlas(), nullptr) << path;
        EXPECT_EQ(texture->mainTexture(), nullptr) << path;
        EXPECT_EQ(WebAtlas::LoadImage(path, "n", engine::TextureFormat::RGBA32), nullptr) << path;
    }
    EXPECT_GE(_console.Count("WebManager"), 3) << "each unsafe path is named in an error";
    // The name "n" failed many times above; had a failure been stored under it, this good file
    // would not show.
    WebManager::SetUITextureRGBA("head/blue.png", texture, "n");
    EXPECT_NE(texture->mainTexture(), nullptr) << "nothing was cached under the name";
    // Empty arguments and a missing widget do nothing.
    WebManager::SetUISpriteRGBA("", sprite, "n");
    WebManager::SetUISpriteRGBA("head/blue.png", sprite, "");
    WebManager::SetUISpriteRGBA("head/blue.png", nullptr, "n");
    EXPECT_EQ(sprite->atlas(), nullptr);
}

TEST_P(WebImagesTest, AsyncComponentsBindTheirWidgetWhenTheyStart) {
    AsyncUISprite::DeclareFields();
    std::string error;
    // The refs in the JSON point to the components with ids 1 and 2 of the template. The copy must
    // bind to its own widgets, not to those of the template.
    auto tpl = engine::SceneObjectTemplate::Build(
        R"({"name": "cell", "components": [
              {"type": "UISprite", "id": 1},
              {"type": "AsyncUISprite", "fields": {"Url": "ui/atlas/Common.prefab",
                 "SpriteName": "star", "UiSprite": {"ref": 1}, "ShowLoading": true}}],
            "children": [{"name": "pic", "components": [
              {"type": "UITexture", "id": 2},
              {"type": "AsyncUITexture", "fields": {"Url": "ui/tex/face.png",
                 "UiTexture": {"ref": 2}}}]}]})",
        error);
    ASSERT_TRUE(tpl) << error;
    auto* cell = engine::Object::Instantiate(tpl.get());
    auto* sprite = cell->GetComponent<UISprite>();
    auto* texture = cell->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<UITexture>();
    ASSERT_EQ(cell->GetComponent<AsyncUISprite>()->UiSprite.Get(), sprite) << "remapped";
    // The sprite's atlas and the child's texture load independently, so the wait covers both.
    EXPECT_TRUE(FramesUntil(
        [&] { return sprite->atlas() != nullptr && texture->mainTexture() != nullptr; }));
    EXPECT_EQ(sprite->spriteName(), "star");
    EXPECT_EQ(ResCache::FindLoadingSprite(sprite), nullptr) << "taken away once applied";
    // One widget shows the texture, so the cache must count exactly one reference; a higher count
    // would keep the asset alive after the widget is gone.
    EXPECT_EQ(CachedAsset<engine::Texture>(kFace)->RefCount(), 1);
}

// The suite is parameterised by package kind, but these tests run with the directory kind alone.
INSTANTIATE_TEST_SUITE_P(Packages, WebImagesTest, testing::Values(PackageKind::Directory),
                         KindName);

}  // namespace
}  // namespace orv::test
