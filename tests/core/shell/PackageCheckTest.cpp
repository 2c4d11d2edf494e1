/*
 * Checks what a start does to the data directory and the stored markers when the installed package
 * may have changed. A test writes a package holding a version.json index, puts files and
 * preferences in place as an earlier run would have left them, calls OrvCore::CheckPkgUpdate and
 * looks at what remains. The preference store and the data directory are the state shared between
 * those steps, so both must be prepared before the call. The last test covers the choice of Arabic
 * instead and needs no package.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/OrvDef.h"
#include "core/shell/OrvCore.h"
#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "engine/package/Package.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/PackageBuilder.h"
#include "tests/support/TempDir.h"

namespace orv {

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using nlohmann::json;

std::string Index(std::initializer_list<json> entries) {
    return json{{"version", "x"}, {"resources", json(entries)}}.dump();
}

// The type decides which record the update test expects for an entry: 2 gives a lazy Lua record, 4
// a lazy web record and 1 none.
json Entry(const std::string& path, const std::string& md5, int type) {
    return {{"path", path}, {"md5", md5}, {"type", type}, {"size", 1}};
}

class PackageCheckTest : public ::testing::Test {
protected:
    // Only the path is needed here; game.apk itself is written later by the test. The two
    // directories are declared before install, so they exist by now.
    PackageCheckTest() : install(packageDir / "game.apk", dataDir.Path()) {}

    void SetUp() override {
        PreferenceStore::Close();
        engine::Application::version = "1.2.10";
        OrvDef::InitResSetting();
    }
    void TearDown() override {
        PreferenceStore::DeleteAll();
        PreferenceStore::Close();
    }

    void Package(const std::string& index) {
        test::PackageBuilder builder;
        builder.AddResource("version.json", index);
        builder.Write(packageDir / "game.apk", test::PackageKind::Zip);
    }
    // The path is appended as plain text, so the prefix has to end with a separator.
    fs::path DataRes(const std::string& path) const {
        return OrvDef::DataResPathNoFileProtocol() + path;
    }
    void WriteData(const std::string& path, const std::string& content) const {
        fs::create_directories(DataRes(path).parent_path());
        std::ofstream(DataRes(path)) << content;
    }
    // An empty result means that no record was stored.
    static std::string Record(const std::string& prefix, const std::string& path) {
        return PreferenceStore::GetString(prefix + path, "");
    }

    test::TempDir packageDir;
    test::TempDir dataDir;
    test::PackageInstall install;
};

// With no stored version there is nothing to update from, so the old file stays although the
// package lists it with another digest.
TEST_F(PackageCheckTest, FreshInstallOnlyWritesTheMarkers) {
    Package(Index({Entry("a.bytes", "aa", 4)}));
    WriteData("a.bytes", "old");
    OrvCore::CheckPkgUpdate();
    EXPECT_TRUE(fs::exists(DataRes("a.bytes")));
    EXPECT_EQ("", Record(OrvDef::LazyWebDownloadPrefix, "a.bytes"));
    EXPECT_EQ("", PreferenceStore::GetString("__version__"));
    EXPECT_EQ("1.2.10", PreferenceStore::GetString("__aabflag__"));
    EXPECT_EQ(sizeof(void*) == 8 ? "arm64" : "arm", PreferenceStore::GetString("__currarch__"));
}

TEST_F(PackageCheckTest, AnOlderStoredVersionDiscardsWhatTheNewIndexNoLongerMatches) {
    const std::string newIndex = Index({
        Entry("changed.bytes", "NEW", 1),
        Entry("same_script.bytes", "S1", 2),
        Entry("fresh_web.bytes", "W1", 4),
        Entry("kept.bytes", "K1", 1),
    });
    Package(newIndex);
    WriteData("version.json",
              Index({Entry("changed.bytes", "old", 1), Entry("same_script.bytes", "s1", 2),
                     Entry("kept.bytes", "k1", 1)}));
    for (const char* file : {"changed.bytes", "same_script.bytes", "kept.bytes", "src/main.lua"}) {
        WriteData(file, "data copy");
    }
    // Older when compared by number, 9 against 10, though as text 1.2.9 sorts after 1.2.10.
    PreferenceStore::SetString("__version__", "1.2.9");
    PreferenceStore::SetString("__aabflag__", "1.2.9");
    PreferenceStore::SetString("__currarch__", sizeof(void*) == 8 ? "arm64" : "arm");
    PreferenceStore::SetInt("__IS__UPDATING__", 1);

    OrvCore::CheckPkgUpdate();

    EXPECT_FALSE(fs::exists(DataRes("changed.bytes")));
    EXPECT_TRUE(fs::exists(DataRes("same_script.bytes"))) << "digests compare without case";
    EXPECT_TRUE(fs::exists(DataRes("kept.bytes")));
    EXPECT_FALSE(fs::exists(DataRes("src")));
    EXPECT_EQ("", Record(OrvDef::LazyLuaDownloadPrefix, "changed.bytes")) << "type 1: no record";
    EXPECT_EQ("", Record(OrvDef::LazyWebDownloadPrefix, "kept.bytes"));
    auto script = json::parse(Record(OrvDef::LazyLuaDownloadPrefix, "same_script.bytes"));
    EXPECT_EQ("1.2.10", script["version"]);
    EXPECT_EQ("S1", script["md5"]);
    auto web = json::parse(Record(OrvDef::LazyWebDownloadPrefix, "fresh_web.bytes"));
    EXPECT_EQ("fresh_web.bytes", web["path"]);
    // The default of 7 tells a stored 0 from a deleted key.
    EXPECT_EQ(0, PreferenceStore::GetInt("__IS__UPDATING__", 7));
    EXPECT_EQ("1.2.10", PreferenceStore::GetString("__version__"));
    std::ifstream installed(DataRes("version.json"));
    EXPECT_EQ(newIndex, std::string(std::istreambuf_iterator<char>(installed), {}));
}

// The stored version already equals the running one, so the missing __aabflag__ is enough to start
// the work.
TEST_F(PackageCheckTest, AMissingMarkerProcessesOnceAndTheNextRunDoesNothing) {
    Package(Index({Entry("a.bytes", "new", 1)}));
    PreferenceStore::SetString("__version__", "1.2.10");
    WriteData("a.bytes", "stale");
    OrvCore::CheckPkgUpdate();
    EXPECT_FALSE(fs::exists(DataRes("a.bytes")));

    // The digests old and new differ, so a second pass would delete this file again; that it stays
    // shows the markers stopped the run.
    WriteData("a.bytes", "downloaded again");
    WriteData("version.json", Index({Entry("a.bytes", "old", 1)}));
    OrvCore::CheckPkgUpdate();
    EXPECT_TRUE(fs::exists(DataRes("a.bytes")));
}

TEST_F(PackageCheckTest, AnUnreadablePackageIndexLeavesTheInstalledStateForTheNextStart) {
    const std::string installed = Index({Entry("a.bytes", "old", 1)});
    // In turn: no index, JSON cut short, a number too large for a double, and arrays nested 100000
    // deep.
    const std::string cases[] = {
        "",  // no index in the package at all
        "{\"resources\": [",
        "{\"resources\": [{\"path\": \"a.bytes\", \"size\": 1e999}]}",
        "{\"resources\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const std::string& index : cases) {
        // Cut to 40 characters because the nested case is over 200000 long.
        SCOPED_TRACE(index.substr(0, 40));
        if (index.empty()) {
            test::PackageBuilder()
                .AddResource("other.json", "{}")
                .Write(packageDir / "game.apk", test::PackageKind::Zip);
        } else {
            Package(index);
        }
        // The package is rewritten at the same path for each case, so nothing cached from the last
        // one may be reused.
        engine::Package::ClearCache();
        WriteData("version.json", installed);
        WriteData("a.bytes", "data copy");
        WriteData("src/main.lua", "data copy");
        PreferenceStore::SetString("__version__", "1.2.9");
        PreferenceStore::DeleteKey("__aabflag__");
        test::ConsoleCapture console;

        OrvCore::CheckPkgUpdate();

        EXPECT_EQ("1.2.9", PreferenceStore::GetString("__version__"));
        EXPECT_FALSE(PreferenceStore::HasKey("__aabflag__")) << "the next start must retry";
        EXPECT_TRUE(fs::exists(DataRes("a.bytes")));
        EXPECT_TRUE(fs::exists(DataRes("src/main.lua")));
        std::ifstream kept(DataRes("version.json"));
        EXPECT_EQ(installed, std::string(std::istreambuf_iterator<char>(kept), {}));
        EXPECT_EQ(1, console.ErrorCount());
        EXPECT_TRUE(console.Contains("version.json"));
    }
}

// Version and flag both match, so only the architecture can start the work. ARM64 counts as equal
// and is not even rewritten; arm differs, so the file goes and the marker becomes arm64.
TEST_F(PackageCheckTest, TheArchitectureIsComparedWithoutCase) {
    if (sizeof(void*) != 8) {
        GTEST_SKIP() << "a 64-bit process case";
    }
    Package(Index({Entry("a.bytes", "new", 1)}));
    WriteData("a.bytes", "kept");
    PreferenceStore::SetString("__version__", "1.2.10");
    PreferenceStore::SetString("__aabflag__", "1.2.10");
    PreferenceStore::SetString("__currarch__", "ARM64");
    OrvCore::CheckPkgUpdate();
    EXPECT_TRUE(fs::exists(DataRes("a.bytes")));
    EXPECT_EQ("ARM64", PreferenceStore::GetString("__currarch__"));

    PreferenceStore::SetString("__currarch__", "arm");
    OrvCore::CheckPkgUpdate();
    EXPECT_FALSE(fs::exists(DataRes("a.bytes")));
    EXPECT_EQ("arm64", PreferenceStore::GetString("__currarch__"));
}

TEST_F(PackageCheckTest, IndexPathsLeavingTheDataDirectoryAreNotDeleted) {
    Package(Index({Entry("../../outside.txt", "new", 4)}));
    // The directory must exist for the two parent steps in the path below to resolve.
    fs::create_directories(OrvDef::DataResPathNoFileProtocol());
    const fs::path outside = fs::path(OrvDef::DataResPathNoFileProtocol()) / "../../outside.txt";
    std::ofstream(outside) << "not ours";
    ASSERT_TRUE(fs::exists(outside));
    // An older version makes the check process the index, so it does reach the entry that points
    // outside; it reports one error and leaves the file.
    PreferenceStore::SetString("__version__", "1.0");
    test::ConsoleCapture console;
    OrvCore::CheckPkgUpdate();
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(1, console.ErrorCount());
}

TEST_F(PackageCheckTest, ArabicIsForcedByThePreferenceOrFollowsTheGameLanguage) {
    struct Case {
        int flag;
        const char* lang;
        bool expected;
    };
    // A flag of 1 wins over an English language; with 0 the language decides, whatever its case,
    // and an empty one is not Arabic.
    for (Case c : {Case{1, "en_us", true}, Case{0, "AR_sa", true}, Case{0, "en_us", false},
                   Case{0, "", false}}) {
        PreferenceStore::SetInt("__is_arabic__", c.flag);
        OrvCore::GameLang = c.lang;
        OrvCore::CheckArabic("ignored");
        EXPECT_EQ(c.expected, OrvCore::IsArabic) << c.flag << " " << c.lang;
    }
    // These two are static and TearDown does not touch them, so they are reset here.
    OrvCore::GameLang.clear();
    OrvCore::IsArabic = false;
}

}  // namespace
}  // namespace orv
