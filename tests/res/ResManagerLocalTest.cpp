// Locality of bundles by their web records, the lazy-download reset, the
// dependency queries and the priority text of the authoring tool.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "res/ResManager.h"
#include "tests/res/ResManagerTestFixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

class ResManagerLocalTest : public PackedGameFixture {
protected:
    // As if the web bundle had been downloaded by an update that installed
    // the index in the data directory.
    void InstallDownloadedWebBundle() {
        FileUtils::WriteRes("version.json", FileUtils::ReadResString("version.json"));
        WriteDataRes(kWebBundle, "downloaded");
    }
    static std::string LuaRecordKey() { return std::string("__lazy_lua_download__") + kWebBundle; }
};

TEST_P(ResManagerLocalTest, BundlesAreLocalUnlessTheyOrADependencyHaveAWebRecord) {
    EXPECT_TRUE(ResManager::IsLocalAsset("mat/top.mat"));
    WriteWebRecords();
    EXPECT_FALSE(ResManager::IsLocalRes(kWebBundle));
    EXPECT_FALSE(ResManager::IsLocalAsset("mat/mid.mat"));
    // Only the dependency of its dependency is on the web.
    EXPECT_FALSE(ResManager::IsLocalAsset("mat/top.mat"));
    EXPECT_TRUE(ResManager::IsLocalAsset("mat/hero.mat"));
    EXPECT_FALSE(ResManager::IsLocalAsset(""));
    EXPECT_FALSE(ResManager::IsLocalRes(""));
    EXPECT_TRUE(ResManager::IsLocalAssets({}));
    EXPECT_TRUE(ResManager::IsLocalAssets({"mat/hero.mat", kHero}));
    EXPECT_FALSE(ResManager::IsLocalAssets({"mat/hero.mat", "mat/top.mat"}));
}

TEST_P(ResManagerLocalTest, DependencyQueriesFollowTheManifest) {
    EXPECT_EQ(ResManager::GetAllABDependenciesUrl("mat/top.mat"),
              (Strings{"mat/top.mat.bytes", "mat/mid.mat.bytes", kWebBundle}));
    EXPECT_EQ(ResManager::GetAllABDependenciesUrl(""), Strings{});
    EXPECT_EQ(ResManager::GetAllABUrls({"mat/hero.mat", kHero, "mat/mid.mat"}),
              (Strings{"mat/hero.mat.bytes", kHeroBundle, "mat/mid.mat.bytes", kWebBundle}));
}

TEST_P(ResManagerLocalTest, ResetLazyDownloadRemarksDownloadedWebBundles) {
    InstallDownloadedWebBundle();
    ASSERT_TRUE(FileUtils::IsResInData(kWebBundle));

    // Nothing while an update runs.
    engine::PreferenceStore::SetInt("__IS__UPDATING__", 1);
    ResManager::ResetLazyDownload("mat/top.mat");
    EXPECT_FALSE(engine::PreferenceStore::HasKey(LuaRecordKey()));
    EXPECT_TRUE(FileUtils::IsResInData(kWebBundle));
    engine::PreferenceStore::SetInt("__IS__UPDATING__", 0);

    ResManager::ResetLazyDownload("mat/top.mat");
    auto entries = ResIndex::Parse(FileUtils::ReadResString("version.json"), "version.json");
    ASSERT_TRUE(entries);
    std::string webEntry;
    for (const auto& entry : *entries) {
        if (entry.path == kWebBundle) {
            webEntry = entry.json;
        }
    }
    ASSERT_FALSE(webEntry.empty());
    EXPECT_EQ(engine::PreferenceStore::GetString(LuaRecordKey()), webEntry);
    EXPECT_FALSE(FileUtils::IsResInData(kWebBundle));
    // Packaged bundles of the chain have no web entry and are left alone.
    EXPECT_FALSE(engine::PreferenceStore::HasKey("__lazy_lua_download__mat/mid.mat.bytes"));
}

TEST_P(ResManagerLocalTest, ResetLazyDownloadNeedsTheDataIndexAndSkipsPendingWebBundles) {
    WriteDataRes(kWebBundle, "downloaded");
    ResManager::ResetLazyDownload("mat/top.mat");  // no data index
    EXPECT_FALSE(engine::PreferenceStore::HasKey(LuaRecordKey()));

    InstallDownloadedWebBundle();
    WriteWebRecords();  // still waiting for its download
    ResManager::ResetLazyDownload("mat/top.mat");
    EXPECT_FALSE(engine::PreferenceStore::HasKey(LuaRecordKey()));
    EXPECT_TRUE(FileUtils::IsResInData(kWebBundle));
}

TEST_P(ResManagerLocalTest, PriorityTextListsEachWebBundleUnderItsFirstGroup) {
    struct Case {
        const char* js;
        const char* text;
    };
    const Case cases[] = {
        // Only the third group brings a web bundle; the numbering counts the
        // groups that listed nothing.
        {R"([["mat/hero.mat"], ["ui/icons/hero/notes.txt"], ["mat/hero.mat", "ui/icons_web/far.png"]])",
         "local priority_res = {\n\t[3] = {\n\t\t\"ui/icons_web.bytes\",\n\t},\n}"},
        // Reached through a dependency of the first group: listed there only.
        {R"([["mat/top.mat"], ["ui/icons_web/far.png"]])",
         "local priority_res = {\n\t[1] = {\n\t\t\"ui/icons_web.bytes\",\n\t},\n}"},
        {R"([["mat/hero.mat"], []])", "local priority_res = {\n}"},
        {"[]", "local priority_res = {\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.js);
        EXPECT_EQ(ResManager::ResPriorityText(c.js), std::optional<std::string>(c.text));
    }
    for (const char* bad : {"{}", "[[1]]", "[\"a\"]", "not json"}) {
        EXPECT_FALSE(ResManager::ResPriorityText(bad)) << bad;
        EXPECT_FALSE(ResManager::ResPriority(bad, "priority.lua")) << bad;
    }
}

TEST_P(ResManagerLocalTest, PriorityFileGoesToTheRecycleBinWhereOneCanBeWritten) {
    const std::string js = R"([["ui/icons_web/far.png"]])";
    const std::string target = engine::Application::dataPath + "/RecycleBin/priority.lua";
    if (GetParam() == PackageKind::Zip) {
        // The package is a file: the folder cannot exist.
        EXPECT_FALSE(ResManager::ResPriority(js, "priority.lua"));
        EXPECT_TRUE(_console.Contains("ResPriority cannot write [" + target + "]"));
        return;
    }
    // No folder is created for it.
    EXPECT_FALSE(ResManager::ResPriority(js, "priority.lua"));
    std::filesystem::create_directories(engine::Application::dataPath + "/RecycleBin");
    ASSERT_TRUE(ResManager::ResPriority(js, "priority.lua"));
    std::ifstream file(target, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), *ResManager::ResPriorityText(js));
    EXPECT_TRUE(_console.Contains("local priority_res = {"));
}

INSTANTIATE_TEST_SUITE_P(Packages, ResManagerLocalTest,
                         testing::Values(PackageKind::Zip, PackageKind::Directory), KindName);

}  // namespace
}  // namespace orv::test
