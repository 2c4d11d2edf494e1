/*
 * Exercises loading assets from bundles on disk and inside packages, and loading built-in
 * resources by path. A sample bundle is written to a temporary folder, opened directly or through
 * a request, and asked for assets by name and type; repeated loads must hand back the same object
 * until it is unloaded. Loaded bundles sit in a list shared by the whole process, so the fixture
 * empties it after a test. Ref handles are used to see whether an object is still alive after an
 * unload, where a plain pointer would dangle.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetRequests.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/package/Package.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/AssetTestSupport.h"
#include "tests/support/MainThreadPump.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace orv::engine {
namespace {

using assettest::ErrorLines;
using assettest::ToText;

// Encodes a real image, so loading it runs the decoder and the size can be checked afterwards.
// Width is widened before the multiplication, so the pixel count is computed in size_t.
std::string PngOf(int width, int height, Color32 color) {
    Texture2D texture(width, height);
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height, color);
    texture.SetPixels32(pixels);
    return ToText(texture.EncodeToPNG());
}

// Four entries but three distinct names, because hero_01 exists both as a texture and as a text.
// The tests rely on the order of the adds and on the 4 x 2 size of the first texture.
BundleWriter SampleWriter() {
    BundleWriter writer;
    writer.Add("readme", "TextAsset", std::string("hello"))
        .Add("hero_01", "Texture2D", PngOf(4, 2, {255, 0, 0, 255}))
        .Add("hero_02", "Texture2D", PngOf(1, 1, {0, 255, 0, 255}))
        .Add("hero_01", "TextAsset", std::string("hero notes"));
    return writer;
}

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs against
        // a missing file.
        ASSERT_TRUE(SampleWriter().WriteFile(path, error)) << error;
    }
    // Runs before the members are destroyed, so the bundles are unloaded while the temporary
    // folder still exists.
    void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }

    test::TempDir dir;
    // Must stay below dir: members are initialised in order of declaration, and this one is built
    // from dir.
    std::string path = (dir / "ui/icons.bytes").string();
};

TEST_F(BundleTest, LoadsAssetsByNameAndType) {
    Ref<AssetBundle> bundle = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle);
    // The names come in the order of adding, and hero_01 is listed once although two entries carry
    // it.
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"readme", "hero_01", "hero_02"}));
    EXPECT_TRUE(bundle->Contains("HERO_02"));

    ErrorLines errors;
    // The lookup ignores case, and the object gets the stored lower-case name rather than the
    // spelling asked for.
    auto* texture = bundle->LoadAsset<Texture2D>("Hero_01");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Name(), "hero_01");
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("hero_01"), texture);
    // Name and type are matched together, so this finds the text and not the texture loaded above.
    // For the same reason hero_02, which exists only as a texture, gives null when asked for as a
    // text.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("hero_01")->Text(), "hero notes");
    EXPECT_EQ(bundle->LoadAsset<Texture>("hero_01"), texture) << "base types match";
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("hero_02"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("missing"), nullptr);
    EXPECT_TRUE(errors.Take().empty()) << "a missing asset is not an error";

    // The second texture has not been loaded yet and is decoded here; the first must be the object
    // handed out earlier, not a second copy.
    auto textures = bundle->LoadAllAssets(Texture2D::StaticType());
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0], texture);
    EXPECT_EQ(AssetBundle::FindLoaded("ui/icons.bytes"), bundle.Get());
    // A loaded bundle is found by the tail of its path, but only at a folder boundary: \"s.bytes\"
    // also ends the path as text, yet it is no whole file name and finds nothing.
    EXPECT_EQ(AssetBundle::FindLoaded("icons.bytes"), bundle.Get());
    EXPECT_EQ(AssetBundle::FindLoaded("s.bytes"), nullptr);
}

TEST_F(BundleTest, UnloadWithObjectsDestroysThemWithoutKeepsThem) {
    Ref<AssetBundle> first = AssetBundle::LoadFromFile(path);
    Ref<Texture2D> texture = first->LoadAsset<Texture2D>("hero_01");
    // With true the assets go together with the bundle, so both handles turn false. The file can
    // then be opened afresh below.
    first->Unload(true);
    EXPECT_FALSE(first);
    EXPECT_FALSE(texture);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

    Ref<AssetBundle> second = AssetBundle::LoadFromFile(path);
    Ref<TextAsset> text = second->LoadAsset<TextAsset>("readme");
    texture = second->LoadAsset<Texture2D>("hero_01");
    // With false only the bundle goes. Its assets live on and have to be released separately, one
    // by UnloadAsset and the other by the sweep.
    second->Unload(false);
    EXPECT_FALSE(second);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "hello") << "the bytes outlive the bundle";
    Resources::UnloadAsset(texture.Get());
    EXPECT_FALSE(texture);
    // The text is swept although a Ref still points to it, so a Ref observes an object without
    // keeping it in use.
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(text);
}

TEST_F(BundleTest, UnloadingOneAssetLetsItLoadAgain) {
    Ref<AssetBundle> bundle = AssetBundle::LoadFromFile(path);
    Ref<Texture2D> texture = bundle->LoadAsset<Texture2D>("hero_01");
    // The bundle must forget the object it handed out, or the next load would return a destroyed
    // texture instead of decoding the blob again.
    Resources::UnloadAsset(texture.Get());
    EXPECT_FALSE(texture);
    Ref<Texture2D> again = bundle->LoadAsset<Texture2D>("hero_01");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Width(), 4);
}

TEST_F(BundleTest, DamagedBlobLogsAndGivesNull) {
    BundleWriter writer;
    // The blob begins with the PNG signature and continues with junk. The bundle itself is well
    // formed, so opening it succeeds and the failure appears when the texture is decoded.
    writer.Add("broken", "Texture2D", std::string("\x89PNG\r\n\x1a\nnot really"));
    std::string error;
    auto broken = (dir / "broken.bytes").string();
    ASSERT_TRUE(writer.WriteFile(broken, error));
    AssetBundle* bundle = AssetBundle::LoadFromFile(broken);
    ASSERT_NE(bundle, nullptr);
    ErrorLines errors;
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("broken"), nullptr);
    auto lines = errors.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken"), std::string::npos);
}

TEST_F(BundleTest, MissingFileLogsOnce) {
    // Capture begins before the open, so a line written at any point of the attempt is counted.
    ErrorLines errors;
    EXPECT_EQ(AssetBundle::LoadFromFile((dir / "nope.bytes").string()), nullptr);
    EXPECT_EQ(errors.Take().size(), 1u);
}

TEST_F(BundleTest, AsyncOpenReportsDoneAndCompletesWhenAsked) {
    auto request = AssetBundle::LoadFromFileAsync(path);
    // Pumping lets the request finish without being asked for its result; asking twice afterwards
    // must give the same bundle.
    ASSERT_TRUE(test::PumpUntil([&] { return request->IsDone(); }));
    Ref<AssetBundle> bundle = request->GetAssetBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(request->GetAssetBundle(), bundle.Get());

    // Asked at once, the request finishes on the spot.
    bundle->Unload(true);
    auto eager = AssetBundle::LoadFromFileAsync(path);
    AssetBundle* now = eager->GetAssetBundle();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(eager->IsDone());
    EXPECT_EQ(now->GetAllAssetNames().size(), 3u);

    ErrorLines errors;
    // Nothing is pumped here: GetAssetBundle forces the open to finish, and the failure gives null
    // and one error line, as in the direct load.
    auto missing = AssetBundle::LoadFromFileAsync((dir / "nope.bytes").string());
    EXPECT_EQ(missing->GetAssetBundle(), nullptr);
    EXPECT_EQ(errors.Take().size(), 1u);
}

TEST_F(BundleTest, AsyncAssetLoadsShareTheLoadedObjects) {
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    // The finished request and the direct load below must agree on one object, so both paths have
    // to share the bundle's record of loaded assets.
    auto request = bundle->LoadAssetAsync("HERO_01", Texture2D::StaticType());
    ASSERT_TRUE(test::PumpUntil([&] { return request->IsDone(); }));
    Object* texture = request->GetAsset();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(bundle->LoadAsset<Texture2D>("hero_01"), texture);

    auto all = bundle->LoadAllAssetsAsync(Texture2D::StaticType());
    auto assets = all->GetAllAssets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0], texture);

    auto missing = bundle->LoadAssetAsync("nothing", Texture2D::StaticType());
    EXPECT_EQ(missing->GetAsset(), nullptr);

    // The bundle goes away while a decode is pending: the request gives null.
    auto orphan = bundle->LoadAssetAsync("hero_02", Texture2D::StaticType());
    // Unloading comes before the result is asked for, so GetAsset has to cope with a bundle that
    // is already gone. The plain bundle pointer must not be used after this.
    bundle->Unload(true);
    EXPECT_EQ(orphan->GetAsset(), nullptr);
}

TEST_F(BundleTest, OpensBundlesInsideZipAndDirectoryPackages) {
    test::PackageBuilder builder;
    builder.AddResource("ui/icons.bytes", ToText(SampleWriter().Build()));
    for (auto kind : {test::PackageKind::Zip, test::PackageKind::Directory}) {
        auto package = builder.Write(dir / "game.apk", kind);
        // Both passes write to the same path, first as a zip and then as a folder. Without
        // clearing, the second could be served from what was cached for the first.
        Package::ClearCache();
        std::string url =
            "jar:file://" + package.string() + "!/assets/Bundles/Android/ui/icons.bytes";
        Ref<AssetBundle> bundle = AssetBundle::LoadFromFile(url);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->LoadAsset<TextAsset>("readme")->Text(), "hello");
        auto request = AssetBundle::LoadFromFileAsync(url);
        ASSERT_TRUE(test::PumpUntil([&] { return request->IsDone(); }));
        ASSERT_NE(request->GetAssetBundle(), nullptr);
        AssetBundle::UnloadAllAssetBundles(true);
        // Clears the path for the next pass, after the bundles have been unloaded. remove_all
        // handles the zip file and the folder alike.
        std::filesystem::remove_all(package);
    }
}

TEST(BuiltInResources, LoadByPathWithoutExtension) {
    test::TempDir dir;
    test::PackageBuilder builder;
    // The image and the prefab share the path DefaultRes/loading once the extension is dropped, so
    // the type asked for has to choose between them.
    builder.Add("assets/Resources/DefaultRes/loading.png", PngOf(2, 3, {1, 2, 3, 255}))
        .Add("assets/Resources/DefaultRes/loading.prefab",
             R"({"name": "loading", "children": [{"name": "spinner"}]})")
        .Add("assets/Resources/Texts/intro.txt", "welcome");
    auto package = builder.Write(dir / "game.apk", test::PackageKind::Zip);
    test::PackageInstall install(package, dir / "data");

    Ref<Texture2D> loading = Resources::Load<Texture2D>("DefaultRes/loading");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->Height(), 3);
    EXPECT_EQ(loading->Name(), "loading");
    EXPECT_EQ(Resources::Load<Texture2D>("DefaultRes/loading"), loading.Get());
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/intro")->Text(), "welcome");
    // Files exist at this path, but none of them is a text, so the result is null.
    EXPECT_EQ(Resources::Load<TextAsset>("DefaultRes/loading"), nullptr);
    // The prefab's JSON becomes an object tree: the root is returned, and its child is found by
    // name through the transform.
    SceneObject* spinner = Resources::Load<SceneObject>("DefaultRes/loading");
    ASSERT_NE(spinner, nullptr);
    EXPECT_NE(spinner->GetTransform()->Find("spinner"), nullptr);
    EXPECT_EQ(Resources::Load<Texture2D>("DefaultRes/missing"), nullptr);

    ErrorLines errors;
    // A path that climbs out of the resource folder is refused with null and one error line.
    EXPECT_EQ(Resources::Load<TextAsset>("../../package"), nullptr);
    EXPECT_EQ(errors.Take().size(), 1u);
    Resources::UnloadAsset(loading.Get());
    EXPECT_FALSE(loading);
}

}  // namespace
}  // namespace orv::engine
