/*
 * Writes a small game source into a temporary directory, packs it and reads the result back
 * through the engine's loaders, Files and Inspect. The counts the tests expect rest on the tree
 * that WriteSource lays down, so a file added there changes them. PackTo packs that tree and
 * leaves the error text and the bundle count in the fixture. Some tests add files to the tree
 * first; the failure test spoils a fresh tree per case and expects a named error and no output.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "apps/orv/pack/Inspect.h"
#include "apps/orv/pack/Pack.h"
#include "download/Md5.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/Material.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/package/Files.h"
#include "engine/package/Package.h"
#include "engine/text/Font.h"
#include "scripting/runtime/FrameworkScripts.h"
#include "tests/support/AudioTap.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestFonts.h"

namespace orv {
namespace {

// The framework's own scripts are packed beside the game's, so the expected file totals add this
// number instead of a literal that would change with each script added to the framework.
const std::size_t kFrameworkScripts = FrameworkScripts().size();

using engine::AssetBundle;
using engine::Files;
using engine::Ref;

std::string Png(int width = 2, int height = 2) {
    // The pixels stay as the constructor leaves them. Callers care that the file decodes and, for
    // the cubemap cases, about its width and height.
    engine::Texture2D texture(width, height);
    auto bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

std::string Jpeg() {
    engine::Texture2D texture(2, 2);
    auto bytes = texture.EncodeToJPG();
    return std::string(bytes.begin(), bytes.end());
}

// A PNG whose pixel data stops halfway.
std::string TruncatedPng() {
    engine::Texture2D texture(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The varied colours keep the compressed data long, so that half of the file still
            // holds the intact start of a PNG and breaks off within the pixels.
            texture.SetPixel(x, y, engine::Color(x / 32.0f, y / 32.0f, (x ^ y) / 32.0f, 1.0f));
        }
    }
    auto bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
}

// A small game: one folder packed per directory (ui), loose assets, a
// material depending on another bundle, scripts and a built-in resource.
void WriteSource(const test::TempDir& src) {
    src.Write("package.json", R"({"identifier": "com.orv.sample", "version": "1.2.0"})");
    // Each folder below ui that holds files becomes one bundle. A file lying directly in ui, or
    // under a folder not named here, gets a bundle of its own. That makes four: ui/icons/hero,
    // ui/logo.png, sound/hit_01.txt and mat/hero.mat.
    src.Write("config.json", R"({"ab_dirs": ["ui"], "cdn_url": "http://127.0.0.1/res/"})");
    // The capital letter is deliberate test input: bundle paths and asset names are expected in
    // lower case, so this one is looked up as hero_01.
    src.Write("HotRes/ui/icons/hero/Hero_01.png", Png());
    src.Write("HotRes/ui/icons/hero/hero_02.png", Png());
    src.Write("HotRes/ui/icons/hero/notes.txt", "hero notes");
    src.Write("HotRes/ui/Logo.png", Png());
    src.Write("HotRes/sound/Hit_01.txt", "not a sound");
    src.Write("HotRes/mat/hero.mat",
              R"({"shader": "UI/Default",
                  "textures": {"_MainTex": {"bundle": "ui/icons/hero.bytes", "asset": "hero_01"}}})");
    src.Write("HotRes/.hidden/secret.txt", "left out");
    src.Write("Lua/main.lua", "print('hi')");
    src.Write("Lua/game/battle.lua", "return {}");
    src.Write("Resources/DefaultRes/loading.png", Png());
}

std::string Read(const std::string& location) {
    // A failed read gives a visible marker instead of an empty string, so a comparison shows that
    // the file was absent and not merely empty.
    auto bytes = Files::ReadAll(location);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

class PackTest : public ::testing::Test {
protected:
    void SetUp() override { WriteSource(src); }
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(true);
        engine::Package::ClearCache();
    }

    // The error text and the bundle count stay in the fixture after the call. The count is copied
    // whether or not Pack succeeds, so it means something only when this returns true.
    bool PackTo(const std::string& out, PackOptions options = {}) {
        PackSummary summary;
        bool ok = Pack(src.Str(), out, options, summary, error);
        bundles = summary.bundles;
        return ok;
    }

    test::TempDir src;
    test::TempDir work;
    std::string error;
    int bundles = 0;
};

TEST_F(PackTest, BuildsBundlesManifestAndIndexInBothPackageForms) {
    // Both forms go through the same checks, since a reader should not be able to tell a zip from
    // a directory by its contents.
    for (auto format : {PackageFormat::Zip, PackageFormat::Directory}) {
        SCOPED_TRACE(format == PackageFormat::Zip ? "zip" : "directory");
        const std::string out =
            (work / (format == PackageFormat::Zip ? "game.apk" : "game")).string();
        PackOptions options;
        options.format = format;
        ASSERT_TRUE(PackTo(out, options)) << error;
        EXPECT_EQ(bundles, 4);
        // The jar prefix and the "!" separator are used for the directory form too; only the name
        // before them differs.
        const std::string root = "jar:file://" + out + "!/assets/Bundles/Android/";

        Ref<AssetBundle> hero = AssetBundle::LoadFromFile(root + "ui/icons/hero.bytes");
        ASSERT_TRUE(hero);
        // Names come without extension and in lower case, and the comparison fixes their order as
        // well.
        EXPECT_EQ(hero->GetAllAssetNames(),
                  (std::vector<std::string>{"hero_01", "hero_02", "notes"}));
        EXPECT_NE(hero->LoadAsset<engine::Texture2D>("hero_01"), nullptr);
        EXPECT_EQ(hero->LoadAsset<engine::TextAsset>("notes")->Text(), "hero notes");
        EXPECT_TRUE(Files::IsFile(root + "ui/logo.png.bytes")) << "directly in ui: its own bundle";
        EXPECT_TRUE(Files::IsFile(root + "sound/hit_01.txt.bytes"));
        EXPECT_FALSE(Files::IsFile(root + ".hidden/secret.txt.bytes"));

        Ref<AssetBundle> mat = AssetBundle::LoadFromFile(root + "mat/hero.mat.bytes");
        ASSERT_TRUE(mat);
        auto* material = mat->LoadAsset<engine::Material>("hero");
        ASSERT_NE(material, nullptr);
        // Pointers are compared: the reference stored in the material as bundle and asset name
        // must lead to the very texture that the hero bundle, still held here, has loaded, and not
        // to a second copy.
        EXPECT_EQ(material->GetTexture("_MainTex"), hero->LoadAsset<engine::Texture2D>("hero_01"));

        // The manifest lies in a bundle named after the platform folder. It does not list itself,
        // hence four bundles below and not five.
        Ref<AssetBundle> manifestBundle = AssetBundle::LoadFromFile(root + "Android");
        ASSERT_TRUE(manifestBundle);
        auto* manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>(
            engine::AssetBundleManifest::kEntryName);
        ASSERT_NE(manifest, nullptr);
        EXPECT_EQ(manifest->GetAllAssetBundles().size(), 4u);
        EXPECT_EQ(manifest->GetDirectDependencies("mat/hero.mat.bytes"),
                  (std::vector<std::string>{"ui/icons/hero.bytes"}));

        auto index = nlohmann::json::parse(Read(root + "version.json"));
        EXPECT_EQ(index["version"], "1.2.0");
        // Keyed by path, so that the checks below do not depend on the order of the entries.
        std::map<std::string, nlohmann::json> byPath;
        for (auto& entry : index["resources"]) {
            byPath[entry["path"]] = entry;
        }
        EXPECT_EQ(byPath.size(), 8u + kFrameworkScripts)
            << "4 bundles, the manifest, config.json, 2 scripts and the framework's";
        for (const auto& script : FrameworkScripts()) {
            EXPECT_EQ(1u, byPath.count(std::string("src/") + script.path)) << script.path;
        }
        for (auto& [path, entry] : byPath) {
            std::string bytes = Read(root + path);
            // The checksum and the size are worked out again from the packed bytes, so an entry
            // that describes the source file instead of the file shipped would fail.
            EXPECT_EQ(entry["md5"],
                      Md5Hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
                << path;
            EXPECT_EQ(entry["size"], bytes.size()) << path;
            // Files lying in the package carry type 1; a bundle kept out of it is expected to
            // carry 4, as the web bundle test shows.
            EXPECT_EQ(entry["type"], 1);
            EXPECT_EQ(entry["res"], path);
        }
        EXPECT_TRUE(byPath.count("src/game/battle.lua"));
        EXPECT_EQ(Read(root + "version_32.json"), Read(root + "version.json"));
        EXPECT_EQ(Read(root + "src/main.lua"), "print('hi')");
        EXPECT_EQ(Read(root + "config.json"), Read((src / "config.json").string()));
        EXPECT_EQ(Read("jar:file://" + out + "!/assets/Resources/DefaultRes/loading.png"), Png());
        EXPECT_NE(Read("jar:file://" + out + "!/package.json").find("com.orv.sample"),
                  std::string::npos);
        // The zip's bundles must be gone before the next round, so that nothing loaded from it can
        // answer for the directory form.
        AssetBundle::UnloadAllAssetBundles(true);
    }
}

TEST_F(PackTest, InspectListsBundlesManifestsAndIndexes) {
    const std::string out = (work / "game.apk").string();
    ASSERT_TRUE(PackTo(out)) << error;
    const std::string root = out + "!/assets/Bundles/Android/";
    // Both streams are joined, so that a failed check prints the listing together with the
    // problems.
    auto inspect = [](const std::string& file) {
        std::ostringstream out, err;
        bool ok = Inspect(file, out, err);
        return std::make_pair(ok, out.str() + err.str());
    };
    auto [bundleOk, bundle] = inspect(root + "ui/icons/hero.bytes");
    EXPECT_TRUE(bundleOk);
    EXPECT_NE(bundle.find("bundle: 3 entries"), std::string::npos) << bundle;
    EXPECT_NE(bundle.find("hero_02  Texture2D"), std::string::npos) << bundle;
    auto [manifestOk, manifest] = inspect(root + "Android");
    EXPECT_TRUE(manifestOk);
    EXPECT_NE(manifest.find("mat/hero.mat.bytes -> ui/icons/hero.bytes"), std::string::npos)
        << manifest;
    auto [indexOk, index] = inspect(root + "version.json");
    EXPECT_TRUE(indexOk);
    EXPECT_NE(index.find("version 1.2.0, " + std::to_string(8 + kFrameworkScripts) + " files"),
              std::string::npos)
        << index;
    // A script is none of the three kinds listed, and the second path does not exist. Both must be
    // turned down by the return value.
    EXPECT_FALSE(inspect(root + "src/main.lua").first);
    EXPECT_FALSE(inspect((work / "nothing").string()).first);
}

TEST(InspectTest, BadMembersOfAnIndexAreReportedAndTheRestListed) {
    test::TempDir dir;
    // The listing counts six files because entries 2 to 4 stay in the count although their members
    // are unusable. Only usable sizes are added: twice 2^63 - 1 gives 2^64 - 2, and the 2 of the
    // last entry makes it 2^64, one more than a 64-bit integer holds.
    dir.Write("version.json", R"({"version": 7, "resources": [
        {"path": "a.bytes", "md5": "aa", "size": 9223372036854775807, "type": 1},
        {"path": "b.bytes", "md5": "bb", "size": 9223372036854775807, "type": 1},
        {"path": 5, "md5": ["x"], "size": "12", "type": 1.5},
        {"path": "c.bytes", "size": -3, "type": 18446744073709551615},
        "not an entry",
        {"path": "d.bytes", "md5": "dd", "size": 2, "type": 4}
    ]})");
    std::ostringstream out, err;
    // Bad members make the result false, yet the listing must still run to the last entry.
    EXPECT_FALSE(Inspect((dir / "version.json").string(), out, err));
    const std::string listing = out.str(), problems = err.str();
    // The two near-2^63 sizes add up exactly, without wrapping.
    EXPECT_NE(listing.find("version ?, 6 files, 18446744073709551616 bytes"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("  d.bytes  dd  2  type 4"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  ?  ?  ?  type ?"), std::string::npos) << listing;
    for (const char* problem :
         {"\"version\" is number", "resource 2: \"path\" is number", "resource 2: \"md5\" is array",
          "resource 2: \"size\" is not", "resource 2: \"type\" is not",
          "resource 3: \"size\" is not", "resource 3: \"type\" is not",
          "resource 4: is string, not an object"}) {
        EXPECT_NE(problems.find(problem), std::string::npos) << problem << "\n" << problems;
    }
}

TEST_F(PackTest, WebBundlesGoToTheContentFolderOnly) {
    const std::string out = (work / "game.apk").string();
    PackOptions options;
    // The bundle is named by its built path, in lower case and with .bytes, not by its source file
    // Hit_01.txt.
    options.webBundles = {"sound/hit_01.txt.bytes"};
    options.cdnDirectory = (work / "cdn").string();
    ASSERT_TRUE(PackTo(out, options)) << error;
    const std::string root = "jar:file://" + out + "!/assets/Bundles/Android/";
    EXPECT_FALSE(Files::IsFile(root + "sound/hit_01.txt.bytes"));
    auto index = nlohmann::json::parse(Read(root + "version.json"));
    for (auto& entry : index["resources"]) {
        if (entry["path"] == "sound/hit_01.txt.bytes") {
            EXPECT_EQ(entry["type"], 4);
            // The file in the content folder has its checksum appended to its name, so the
            // expected name can be built only from the index entry.
            auto cdnFile =
                options.cdnDirectory + "/sound/hit_01.txt.bytes." + entry["md5"].get<std::string>();
            ASSERT_TRUE(Files::IsFile(cdnFile));
            EXPECT_NE(AssetBundle::LoadFromFile(cdnFile), nullptr);
        }
    }
}

TEST_F(PackTest, LongPacksReportProgress) {
    // With these 120 scripts the tree yields 128 files: the 8 that the plain source gives, plus
    // these. The framework's scripts come on top.
    for (int i = 0; i < 120; ++i) {
        src.Write("Lua/gen/m" + std::to_string(i) + ".lua", "return 1");
    }
    std::vector<std::string> lines;
    PackOptions options;
    options.progress = [&](const std::string& line) { lines.push_back(line); };
    ASSERT_TRUE(PackTo((work / "game.apk").string(), options)) << error;
    // The bounds pin down the pace of the reports: far fewer lines than files, but enough to see
    // the pack moving. The last line must show the full total.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_LE(lines.size(), 12u);
    const std::string total = std::to_string(128 + kFrameworkScripts);
    EXPECT_EQ(lines.back(), "pack: " + total + "/" + total + " files");
}

TEST_F(PackTest, FontFilesBecomeFontAssets) {
    src.Write("HotRes/fonts/Main.ttf", test::ReadSystemFont(test::kLatinFont));
    // The upper-case extension checks that fonts are recognised whatever the case; the bundle name
    // comes out in lower case.
    src.Write("HotRes/fonts/Arabic.OTF", test::ReadSystemFont(test::kArabicFont));
    const std::string out = (work / "game.apk").string();
    ASSERT_TRUE(PackTo(out)) << error;
    const std::string root = "jar:file://" + out + "!/assets/Bundles/Android/";
    Ref<AssetBundle> mainBundle = AssetBundle::LoadFromFile(root + "fonts/main.ttf.bytes");
    ASSERT_TRUE(mainBundle);
    auto* main = mainBundle->LoadAsset<engine::Font>("main");
    ASSERT_NE(main, nullptr);
    EXPECT_GT(main->Measure("Packed", {.size = 20}).x, 0);
    Ref<AssetBundle> arabicBundle = AssetBundle::LoadFromFile(root + "fonts/arabic.otf.bytes");
    ASSERT_TRUE(arabicBundle);
    auto* arabic = arabicBundle->LoadAsset<engine::Font>("arabic");
    ASSERT_NE(arabic, nullptr);
    // U+0628 is the Arabic letter beh, so this shows that the bundle holds the Arabic font and not
    // the Latin one.
    EXPECT_TRUE(arabic->HasCharacter(0x0628));
    AssetBundle::UnloadAllAssetBundles(true);
}

TEST_F(PackTest, BadSourcesFailWithoutLeavingAPackage) {
    // The text in what labels the failure trace, spoil damages a fresh copy of the source, and
    // message must appear in the printed error.
    struct Case {
        const char* what;
        std::function<void(const test::TempDir&)> spoil;
        const char* message;
    };
    // In the case of two assets with one name, hero_01.jpg joins Hero_01.png: without case and
    // extension both are hero_01 in the same bundle.
    const std::vector<Case> cases = {
        {"no package.json",
         [](const test::TempDir& d) { std::filesystem::remove(d / "package.json"); },
         "package.json"},
        {"package.json without version",
         [](const test::TempDir& d) { d.Write("package.json", R"({"identifier": "x"})"); },
         "version"},
        {"bad config", [](const test::TempDir& d) { d.Write("config.json", "{"); }, "config.json"},
        {"config nested without end",
         [](const test::TempDir& d) {
             // The brackets are balanced, so depth is the only thing wrong. A parser that recursed
             // for each of the 100000 levels could run out of stack, hence a depth limit must
             // answer first.
             d.Write("config.json",
                     "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
         },
         "nested deeper"},
        {"config number out of range",
         [](const test::TempDir& d) { d.Write("config.json", R"({"x": 1e999})"); },
         "number out of range"},
        {"deep material",
         [](const test::TempDir& d) {
             d.Write("HotRes/mat/deep.mat", "{\"x\": " + std::string(100000, '{'));
         },
         "mat/deep.mat"},
        {"two assets with one name",
         [](const test::TempDir& d) { d.Write("HotRes/ui/icons/hero/hero_01.jpg", Jpeg()); },
         "hero_01"},
        {"not an image", [](const test::TempDir& d) { d.Write("HotRes/ui/Bad.png", "text"); },
         "ui/Bad.png is not a usable Texture2D"},
        {"truncated PNG",
         [](const test::TempDir& d) { d.Write("HotRes/ui/Cut.png", TruncatedPng()); },
         "ui/Cut.png is not a usable Texture2D"},
        {"JPEG with garbage after its marker",
         [](const test::TempDir& d) {
             // The first bytes are genuine JPEG markers, so looking at the signature is not enough
             // to find the fault; the image has to be decoded.
             d.Write("HotRes/ui/Noise.jpg", "\xFF\xD8\xFF\xE0" + std::string(300, '\x5A'));
         },
         "ui/Noise.jpg is not a usable Texture2D"},
        {"text as a WAV",
         [](const test::TempDir& d) { d.Write("HotRes/sound/Hit.wav", "not a sound at all"); },
         "sound/Hit.wav is not a usable AudioClip"},
        {"garbage as an OGG",
         [](const test::TempDir& d) {
             // OggS is the mark that opens an Ogg page, so here too the failure must come from
             // decoding and not from the first four bytes.
             d.Write("HotRes/sound/Theme.ogg", "OggS" + std::string(200, '\x01'));
         },
         "sound/Theme.ogg is not a usable AudioClip"},
        {"cubemap that is no image",
         [](const test::TempDir& d) { d.Write("HotRes/sky/Sky.cubemap", "{\"faces\": 6}"); },
         "sky/Sky.cubemap is not a usable Cubemap"},
        {"cubemap of the wrong shape",
         [](const test::TempDir& d) { d.Write("HotRes/sky/Sky.cubemap", Png(8, 2)); },
         "width = 6 x height"},
        {"probes that do not parse",
         [](const test::TempDir& d) { d.Write("HotRes/light/Hall.probes", "{\"positions\": ["); },
         "light/Hall.probes is not a usable LightProbes"},
        {"probes of unequal lengths",
         [](const test::TempDir& d) {
             d.Write("HotRes/light/Hall.probes",
                     R"({"positions": [[0, 0, 0]], "coefficients": []})");
         },
         "differ in length"},
        {"damaged font",
         [](const test::TempDir& d) {
             // The first 500 bytes keep the font's header but lose the data it points to.
             d.Write("HotRes/fonts/Bad.ttf", test::ReadSystemFont(test::kLatinFont).substr(0, 500));
         },
         "fonts/Bad.ttf is not a usable font"},
        {"reference to a bundle that is not built",
         [](const test::TempDir& d) {
             d.Write("HotRes/mat/bad.mat",
                     R"({"textures": {"_MainTex": {"bundle": "nope.bytes", "asset": "x"}}})");
         },
         "nope.bytes"},
    };
    // Whole ones of the kinds the cases spoil pack.
    test::TempDir whole;
    // This tree is the control: it must pack, so that the failures below can be put down to the
    // damage and not to the kind of file.
    WriteSource(whole);
    whole.Write("HotRes/ui/Photo.jpg", Jpeg());
    whole.Write("HotRes/sound/Hit.wav", test::SineWav(work, 0.1f, 440.0f, 8000));
    // Six square faces in a row: 12 = 6 x 2. The 8 x 2 image among the cases breaks this rule.
    whole.Write("HotRes/sky/Sky.cubemap", Png(12, 2));
    std::string coefficients = "0.5";
    // One position goes with one row of 27 numbers, 0.5 followed by 26 zeros.
    for (int i = 1; i < 27; ++i) {
        coefficients += ", 0";
    }
    whole.Write("HotRes/light/Hall.probes",
                R"({"positions": [[0, 1, 0]], "coefficients": [[)" + coefficients + "]]}");
    PackSummary summary;
    EXPECT_TRUE(Pack(whole.Str(), (work / "whole.apk").string(), {}, summary, error)) << error;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a tree of its own, so no damage carries over into the next one.
        test::TempDir source;
        WriteSource(source);
        c.spoil(source);
        const std::string out = (work / "bad.apk").string();
        testing::internal::CaptureStderr();
        // The command line is used instead of Pack, so the printed message and the exit code are
        // tested too. Code 1 means a failed pack; wrong arguments give 2.
        EXPECT_EQ(PackCommandLine({source.Str(), out}), 1);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(printed.starts_with("orv pack: ")) << printed;
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        // Neither the package nor its .tmp companion may remain. As the cases share one output
        // name, a leftover would also disturb those after it.
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
    }
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(PackCommandLineTest, ParsesOptionsAndRefusesBadArguments) {
    test::TempDir src;
    test::TempDir work;
    WriteSource(src);
    const std::string out = (work / "pkg").string();
    EXPECT_EQ(PackCommandLine({src.Str(), out, "--dir", "--platform", "iOS"}), 0);
    // The platform names both the folder and the manifest bundle in it, hence iOS twice.
    EXPECT_TRUE(std::filesystem::is_regular_file(work / "pkg/assets/Bundles/iOS/iOS"));
    EXPECT_EQ(InspectCommand(out + "/assets/Bundles/iOS/version.json"), 0);
    EXPECT_EQ(PackCommandLine({src.Str()}), 2);
    EXPECT_EQ(PackCommandLine({src.Str(), out, "--bogus"}), 2);
    // The arguments are well formed here and only the source is missing, so the code is 1 and not
    // the 2 of the usage errors above.
    EXPECT_EQ(PackCommandLine({(work / "none").string(), out}), 1);
}

}  // namespace
}  // namespace orv
