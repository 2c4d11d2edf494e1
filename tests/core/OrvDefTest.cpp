/*
 * Checks how the resource roots, data folders and SDK language are derived from the platform and
 * the application's paths. The path tests overwrite the global Application fields, call
 * InitResSetting where roots are involved, and then compare the getters. PlatformScope puts the
 * fields back afterwards.
 */
#include "core/OrvDef.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Application.h"
#include "tests/support/TempDir.h"

namespace orv {

using engine::Application;
using engine::RuntimePlatform;

namespace {

// Copies the global fields when constructed and restores them in the destructor, so a test must
// declare it before changing any of them.
struct PlatformScope {
    RuntimePlatform saved = Application::platform;
    std::string dataPath = Application::dataPath;
    std::string assets = Application::streamingAssetsPath;
    std::string persistent = Application::persistentDataPath;
    ~PlatformScope() {
        Application::platform = saved;
        Application::dataPath = dataPath;
        Application::streamingAssetsPath = assets;
        Application::persistentDataPath = persistent;
    }
};

}  // namespace

TEST(OrvDef, PathRootsPerPlatform) {
    struct Case {
        RuntimePlatform platform;
        std::string name, dataRes, appRaw, appRes, appResNoProtocol;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, "Android", "file://D/Bundles/Android/", "P!/assets/",
         "jar:file://P!/assets/Bundles/Android/", "P!/assets/Bundles/Android/"},
        {RuntimePlatform::IPhonePlayer, "iOS", "file://D/Bundles/iOS/", "S/",
         "file://S/Bundles/iOS/", "S/Bundles/iOS/"},
        {RuntimePlatform::OSXPlayer, "OSX", "file://D/Bundles/OSX/", "S/", "file://S/Bundles/OSX/",
         "S/Bundles/OSX/"},
        {RuntimePlatform::WindowsPlayer, "Windows", "file:///D/Bundles/Windows/", "S/",
         "file:///S/Bundles/Windows/", "S/Bundles/Windows/"},
        {RuntimePlatform::LinuxPlayer, "Windows", "file://D/Bundles/Windows/", "", "", ""},
    };
    PlatformScope scope;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application::platform = c.platform;
        Application::dataPath = "P";
        Application::streamingAssetsPath = "S";
        Application::persistentDataPath = "D";
        // Runs after this case's platform and paths are set and before any root is read.
        OrvDef::InitResSetting();
        EXPECT_EQ(c.name, OrvDef::GetBuildPlatformName());
        EXPECT_EQ("Bundles/" + c.name + "/", OrvDef::RelativeResPath());
        EXPECT_EQ(c.dataRes, OrvDef::DataResPath());
        EXPECT_EQ(c.appRaw, OrvDef::AppRawPath());
        EXPECT_EQ(c.appRes, OrvDef::AppResPath());
        EXPECT_EQ(c.appResNoProtocol, OrvDef::AppResPathNoFileProtocol());
    }
}

TEST(OrvDef, EditorRootsPointAtTheProductFolder) {
    PlatformScope scope;
    Application::platform = RuntimePlatform::WindowsEditor;
    OrvDef::InitResSetting();
    // The editor root is relative to the working directory, so the expected value is computed
    // rather than written out.
    auto product = std::filesystem::absolute("Product").lexically_normal().string();
    EXPECT_EQ(product + "/", OrvDef::AppRawPath());
    EXPECT_EQ("file:///" + product + "/Bundles/Windows/", OrvDef::AppResPath());
}

TEST(OrvDef, DataFoldersAreCreatedOnEveryRead) {
    PlatformScope scope;
    test::TempDir dir;
    Application::persistentDataPath = dir.Str();
    auto logs = OrvDef::LogPath();
    EXPECT_EQ(dir.Str() + "/Logs/", logs);
    // Deleting the folder between two reads shows that LogPath creates it again each time and does
    // not remember having done so.
    std::filesystem::remove_all(logs);
    EXPECT_TRUE(std::filesystem::is_directory(OrvDef::LogPath()));
    EXPECT_TRUE(std::filesystem::is_directory(OrvDef::CrashPath()));
    EXPECT_TRUE(std::filesystem::is_directory(OrvDef::DatabasePath()));
}

TEST(OrvDef, SdkLanguageFallsBackToEnglish) {
    EXPECT_EQ("zh_TW", OrvDef::GetSdkLang("zh_cn"));
    EXPECT_EQ("ko_KR", OrvDef::GetSdkLang("ko_kr"));
    EXPECT_EQ("en_EN", OrvDef::GetSdkLang(""));
    // Matching is case-sensitive: "ko_kr" is known, while "KO_KR" falls back like an empty or
    // unlisted code.
    EXPECT_EQ("en_EN", OrvDef::GetSdkLang("KO_KR"));
    EXPECT_EQ("en_EN", OrvDef::GetSdkLang("pt_br"));
}

}  // namespace orv
