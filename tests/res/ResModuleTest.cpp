/*
 * Turns asset paths into bundle paths and bundle or script paths into places to load from, and
 * checks both steps. The path tests work on strings alone, steered by the folder set in OrvConf,
 * which is cleared around them. The resolve tests install a package, zipped or as a folder, and
 * add files to the data root, whose copy wins over the packaged one. The last test builds a folder
 * tree on disk to find names that differ only in case.
 */
#include "res/ResModule.h"

#include <gtest/gtest.h>

#include "core/OrvDef.h"
#include "core/config/OrvConf.h"
#include "engine/package/Files.h"
#include "tests/support/ErrorLines.h"
#include "tests/res/ResFixture.h"

namespace orv {

using test::PackageBuilder;
using test::PackageKind;

namespace {

// OrvConf is shared state. Clearing it at both ends keeps earlier settings out of a test and the
// test's own settings out of the next, even when an assertion leaves the test early.
struct ConfScope {
    ConfScope() { OrvConf::Clear(); }
    ~ConfScope() { OrvConf::Clear(); }
};

}  // namespace

TEST(ResModulePaths, BundlePathOfAnAsset) {
    ConfScope conf;
    OrvConf::SetABDirs(OrvConf::NameSet{"ui"});
    struct Case {
        const char* asset;
        bool isAB;
        const char* bundle;
    };
    // Files below a folder of a listed root share the bundle named after their folder:
    // ui/icons/hero/hero_01.png gives ui/icons/hero.bytes. A file directly in ui gets its own
    // bundle, as does a file outside the set. Names become lower case, backslashes are kept, and a
    // path that already names a bundle comes back unchanged.
    const Case cases[] = {
        {"ui/icons/hero/hero_01.png", false, "ui/icons/hero.bytes"},
        {"ui/icons/hero_01.png", false, "ui/icons.bytes"},
        {"ui/hero_01.png", false, "ui/hero_01.png.bytes"},
        {"sound/Hit_01.ogg", false, "sound/hit_01.ogg.bytes"},
        {"UI/Icons/Hero_01.png", false, "ui/icons/hero_01.png.bytes"},  // the set is exact
        {"ui\\icons\\hero\\a.png", false, "ui\\icons\\hero.bytes"},
        {"ui/a/b/c/d.png", false, "ui/a/b/c.bytes"},
        {"Hero.PNG", false, "hero.png.bytes"},
        {"fx/Ärger/Éclair.png", false, "fx/ärger/éclair.png.bytes"},
        {"UI/Icons/Hero.BYTES", true, "UI/Icons/Hero.BYTES"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bundle, ResModule::GetABUrl(c.asset, c.isAB)) << c.asset;
    }
    // With no set at all, even a path under ui gets a bundle per file.
    OrvConf::SetABDirs(std::nullopt);
    EXPECT_EQ("ui/icons/hero/hero_01.png.bytes",
              ResModule::GetABUrl("ui/icons/hero/hero_01.png", false));
}

TEST(ResModulePaths, BundlePathsAreUniqueInFirstSeenOrder) {
    ConfScope conf;
    OrvConf::SetABDirs(OrvConf::NameSet{"ui"});
    // Five assets give two bundles: both hero files share one, and A.png becomes a.png.bytes,
    // which is already listed.
    EXPECT_EQ(
        (std::vector<std::string>{"ui/icons/hero.bytes", "a.png.bytes"}),
        ResModule::GetABUrls(
            {"ui/icons/hero/1.png", "a.png", "ui/icons/hero/2.png", "a.png", "A.png"}, false));
    // Bundle paths are compared as written, so X.bytes and x.bytes stay two entries and just the
    // repeated X.bytes is dropped.
    EXPECT_EQ((std::vector<std::string>{"X.bytes", "x.bytes"}),
              ResModule::GetABUrls({"X.bytes", "x.bytes", "X.bytes"}, true));
}

TEST(ResModulePaths, AssetNameIsTheLowerCaseFileNameWithoutExtension) {
    // Only the last extension goes, so Big.Boom.PREFAB keeps big.boom. A dot in a folder name, as
    // in dir.v2/File, is no extension, and lower-casing covers letters beyond ASCII.
    const std::pair<const char*, const char*> cases[] = {
        {"ui/icons/hero/Hero_01.png", "hero_01"},
        {"Fx/Big.Boom.PREFAB", "big.boom"},
        {"NoExtension", "noextension"},
        {"dir.v2/File", "file"},
        {"ui/Ωmega.png", "ωmega"},
    };
    for (const auto& [asset, name] : cases) {
        EXPECT_EQ(name, ResModule::GetResName(asset)) << asset;
    }
}

namespace {

class ResModuleResolve : public test::ResFixture {
protected:
    void SetUp() override {
        Install(PackageBuilder()
                    .AddResource("ui/icons.bytes", "app bundle")
                    .AddResource("only_app.bytes", "app")
                    .AddResource("src/main.lua", "return 1"));
    }
};

}  // namespace

TEST_P(ResModuleResolve, DataCopyShadowsThePackageUntilDeleted) {
    WriteDataRes("ui/icons.bytes", "data bundle");
    auto info = ResModule::GetResInfo("ui/icons.bytes", false, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(PathType::InData, info->PathType);
    EXPECT_EQ(OrvDef::DataResPathNoFileProtocol() + "ui/icons.bytes", info->Url);
    auto withProtocol = ResModule::GetResInfo("ui/icons.bytes", true, false);
    EXPECT_EQ("file://" + OrvDef::DataResPathNoFileProtocol() + "ui/icons.bytes",
              withProtocol->Url);

    // Deleted straight from the disk, without telling the module: the next lookup has to notice it
    // and not repeat its earlier answer.
    std::filesystem::remove(_dir / "data/Bundles/Android/ui/icons.bytes");
    info = ResModule::GetResInfo("ui/icons.bytes", false, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(PathType::InApp, info->PathType);
    // The expected address has the same form for both kinds of package, also where the package is
    // a folder.
    EXPECT_EQ(_package.string() + "!/assets/Bundles/Android/ui/icons.bytes", info->Url);
    EXPECT_EQ("jar:file://" + _package.string() + "!/assets/Bundles/Android/ui/icons.bytes",
              ResModule::GetResInfo("ui/icons.bytes", true, false)->Url);

    // What the loaders hand the engine for a package copy opens through it.
    auto bytes = engine::Files::ReadAll("jar:" + OrvDef::GetFileProtocol() + info->Url);
    ASSERT_TRUE(bytes);
    EXPECT_EQ("app bundle", std::string(bytes->begin(), bytes->end()));
}

TEST_P(ResModuleResolve, MissingAndEmptyResolveToNothing) {
    test::ErrorLines errors;
    EXPECT_FALSE(ResModule::GetResInfo("none.bytes", false, false));
    // A path that is merely not found logs nothing; an empty one is an error and logs exactly one
    // line.
    EXPECT_TRUE(errors.Take().empty());
    EXPECT_FALSE(ResModule::GetResInfo("", false, false));
    auto lines = errors.Take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("[ResModule]: [ERROR]GetResInfo Url is Null."))
        << lines[0];

    // The address is filled in even though nothing is there, so a caller must go by PathType and
    // not by whether Url is empty.
    ResInfo data = ResModule::GetInDataResInfo("only_app.bytes", false);
    EXPECT_EQ(PathType::Invalid, data.PathType);
    EXPECT_EQ(OrvDef::DataResPathNoFileProtocol() + "only_app.bytes", data.Url);
    EXPECT_EQ(PathType::Invalid, ResModule::GetInAppResInfo("none.bytes", false, false).PathType);
    // A folder of the data root is not a resource.
    WriteDataRes("ui/x/y.bytes", "y");
    EXPECT_FALSE(ResModule::GetResInfo("ui/x", false, false));
    EXPECT_FALSE(ResModule::GetResInfo("ui", false, false));
}

TEST_P(ResModuleResolve, ScriptPathsAskThePackageAsScripts) {
    auto info = ResModule::GetResInfo("src/main.lua", false, true);
    ASSERT_TRUE(info);
    EXPECT_EQ(PathType::InApp, info->PathType);
    // The script is found under its full path with src/; the bare file name is not searched for.
    EXPECT_FALSE(ResModule::GetResInfo("main.lua", false, true));
    WriteDataRes("src/main.lua", "return 2");
    EXPECT_EQ(PathType::InData, ResModule::GetResInfo("src/main.lua", false, true)->PathType);
}

INSTANTIATE_TEST_SUITE_P(ZipAndDirectory, ResModuleResolve,
                         testing::Values(PackageKind::Zip, PackageKind::Directory), test::KindName);

TEST(ResModuleCase, FindsNamesThatDifferOnlyInCase) {
    test::TempDir dir;
    dir.Write("Assets/HotRes/UI/Icons/hero.png", "");
    const std::string root = dir.Str() + "/Assets/HotRes/";
    // False covers two cases, an exact match here and a name absent in every spelling further
    // down, so it does not tell whether the file exists.
    EXPECT_FALSE(ResModule::IsFileExistsWithDifferentCase(root + "UI/Icons/hero.png"));
    EXPECT_TRUE(ResModule::IsFileExistsWithDifferentCase(root + "UI/Icons/Hero.png"));
    // Folder names above the file are compared too, not just the file name.
    EXPECT_TRUE(ResModule::IsFileExistsWithDifferentCase(root + "ui/Icons/hero.png"));
    EXPECT_TRUE(ResModule::IsFileExistsWithDifferentCase(root + "UI\\icons\\hero.png"));
    EXPECT_FALSE(ResModule::IsFileExistsWithDifferentCase(root + "UI/Icons/none.png"));
    EXPECT_FALSE(ResModule::IsDirExistsWithDifferentCase(root + "UI/Icons"));
    EXPECT_TRUE(ResModule::IsDirExistsWithDifferentCase(root + "UI/ICONS/"));
    // The climb stops at the hot-resource folder, whatever lies above it.
    EXPECT_FALSE(ResModule::IsDirExistsWithDifferentCase(dir.Str() + "/Assets/HotRes"));
}

}  // namespace orv
