/*
 * Feeds JSON texts to the static OrvConf and checks what each key yields, what a later read keeps
 * and what gets logged. A read that parses replaces the document, overwrites the values it finds
 * and sets the URLs, the uwa flag and the network faults afresh; other values stay from earlier
 * reads. A text that cannot be parsed changes nothing and logs one error. All of this is static
 * state, so the fixture clears it around each test and collects console lines for as long as it
 * lives.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>

#include "core/config/OrvConf.h"
#include "engine/Console.h"
#include "engine/net/NetFaults.h"

namespace orv {

namespace {

using engine::Console;
using engine::LogType;

// Warning and error lines the console receives while the object lives.
class Lines {
public:
    Lines() {
        // The handler captures this, so the destructor must remove it before the vectors go. Any
        // line it is given that is not an error is filed as a warning.
        _handle = Console::AddLogHandler(
            [this](const std::string& text, const std::string&, LogType type) {
                // The handler runs on whichever thread logs, so the vectors are only touched under
                // the lock.
                std::lock_guard lock(_mutex);
                (type == LogType::Error ? _errors : _warnings).push_back(text);
            });
    }
    ~Lines() { Console::RemoveLogHandler(_handle); }
    std::vector<std::string> Errors() {
        std::lock_guard lock(_mutex);
        // Taking the lines also empties the list, so each call returns only what came since the
        // last one.
        return std::exchange(_errors, {});
    }
    std::vector<std::string> Warnings() {
        std::lock_guard lock(_mutex);
        return std::exchange(_warnings, {});
    }

private:
    int _handle;
    std::mutex _mutex;
    std::vector<std::string> _errors, _warnings;
};

// Some values are chosen to show how they are stored: "ui" appears twice in ab_dirs, which becomes
// a set, and preload_abs is out of alphabetical order because its order must be kept.
const char* kFull = R"({
  "name": "orv",
  "ab_dirs": ["ui", "effect", "ui"],
  "cache_abs": ["shader/common.bytes"],
  "preload_abs": ["b.bytes", "a.bytes"],
  "test": true,
  "uwa": true,
  "vc_url": "https://vc.example/api/v1",
  "cdn_url": "https://cdn.example/res/",
  "avatar_url": "https://cdn.example/avatars/",
  "chat_res_url": "https://cdn.example/chat_res/",
  "upload_url": "https://up.example/",
  "support_langs": ["en_us", "zh_tw"],
  "special_langs": {"zh_cn": "zh_tw", "en_gb": "en_us"},
  "version": "1.2.3"
})";

class ConfTest : public testing::Test {
protected:
    // Values survive from one read to the next by design, so without this a test would see what an
    // earlier one had read.
    void SetUp() override { OrvConf::Clear(); }
    void TearDown() override { OrvConf::Clear(); }
    void ExpectDefaultUrls() {
        EXPECT_EQ(OrvConf::DefaultVersionCheckUrl(), OrvConf::VersionCheckUrl());
        EXPECT_EQ(OrvConf::DefaultCdnUrl(), OrvConf::CdnUrl());
        EXPECT_EQ(OrvConf::DefaultAvatarUrl(), OrvConf::AvatarUrl());
        EXPECT_EQ(OrvConf::DefaultChatResUrl(), OrvConf::ChatResUrl());
        EXPECT_EQ(OrvConf::DefaultUploadUrl(), OrvConf::UploadUrl());
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it hears the whole
    // test.
    Lines _lines;
};

}  // namespace

TEST_F(ConfTest, DefaultUrlsHaveTheirPaths) {
    EXPECT_TRUE(OrvConf::DefaultVersionCheckUrl().ends_with("/api/v1"));
    EXPECT_TRUE(OrvConf::DefaultCdnUrl().ends_with("/res/"));
    EXPECT_TRUE(OrvConf::DefaultAvatarUrl().ends_with("/avatars/"));
    EXPECT_TRUE(OrvConf::DefaultChatResUrl().ends_with("/chat_res/"));
    EXPECT_TRUE(OrvConf::DefaultUploadUrl().ends_with("/"));
    for (const auto& url : {OrvConf::DefaultVersionCheckUrl(), OrvConf::DefaultCdnUrl(),
                            OrvConf::DefaultUploadUrl()}) {
        EXPECT_EQ(std::string::npos, url.find("127.0.0.1")) << url;
        EXPECT_EQ(std::string::npos, url.find("localhost")) << url;
    }
}

TEST_F(ConfTest, EmptyObjectLeavesEverythingAbsent) {
    OrvConf::InitConfig("{}");
    // Absent is not the same as empty: a missing key leaves the optional without a value, while an
    // empty array gives an empty set.
    EXPECT_FALSE(OrvConf::ABDirs());
    EXPECT_FALSE(OrvConf::CacheABs());
    EXPECT_FALSE(OrvConf::PreloadABs());
    EXPECT_FALSE(OrvConf::SupportLangs());
    EXPECT_FALSE(OrvConf::SpecialLangs());
    EXPECT_FALSE(OrvConf::IsTest());
    EXPECT_FALSE(OrvConf::IsUwa());
    ExpectDefaultUrls();
    EXPECT_TRUE(OrvConf::Data().is_object());
    EXPECT_TRUE(_lines.Errors().empty());
}

TEST_F(ConfTest, ReadsEveryKey) {
    OrvConf::InitConfig(kFull);
    EXPECT_EQ("orv", OrvConf::Name());
    // The repeated "ui" is dropped and the set sorts its names.
    EXPECT_EQ((OrvConf::NameSet{"effect", "ui"}), OrvConf::ABDirs());
    EXPECT_EQ((OrvConf::NameSet{"shader/common.bytes"}), OrvConf::CacheABs());
    EXPECT_EQ((std::vector<std::string>{"b.bytes", "a.bytes"}), OrvConf::PreloadABs());
    EXPECT_TRUE(OrvConf::IsTest());
    EXPECT_TRUE(OrvConf::IsUwa());
    EXPECT_EQ("https://vc.example/api/v1", OrvConf::VersionCheckUrl());
    EXPECT_EQ("https://cdn.example/res/", OrvConf::CdnUrl());
    EXPECT_EQ("https://cdn.example/avatars/", OrvConf::AvatarUrl());
    EXPECT_EQ("https://cdn.example/chat_res/", OrvConf::ChatResUrl());
    EXPECT_EQ("https://up.example/", OrvConf::UploadUrl());
    EXPECT_EQ((OrvConf::NameSet{"en_us", "zh_tw"}), OrvConf::SupportLangs());
    EXPECT_EQ((std::map<std::string, std::string>{{"zh_cn", "zh_tw"}, {"en_gb", "en_us"}}),
              OrvConf::SpecialLangs());
    EXPECT_EQ("1.2.3", OrvConf::Version());
    EXPECT_EQ("orv", OrvConf::Data()["name"]);
}

TEST_F(ConfTest, ValuesPersistBetweenReadsExceptUrlsAndUwa) {
    OrvConf::InitConfig(kFull);
    OrvConf::InitConfig(R"({"name": "second"})");
    // The second text has only a name, so only the name is overwritten; the lists, the test flag
    // and the version remain from the first read.
    EXPECT_EQ("second", OrvConf::Name());
    EXPECT_EQ((OrvConf::NameSet{"effect", "ui"}), OrvConf::ABDirs());
    EXPECT_EQ((std::vector<std::string>{"b.bytes", "a.bytes"}), OrvConf::PreloadABs());
    EXPECT_EQ(2u, OrvConf::SpecialLangs()->size());
    EXPECT_TRUE(OrvConf::IsTest());
    EXPECT_FALSE(OrvConf::IsUwa());
    EXPECT_EQ("1.2.3", OrvConf::Version());
    ExpectDefaultUrls();
    // Data() is the last document read, not a merge, so it can lack a key whose value Version()
    // still returns.
    EXPECT_FALSE(OrvConf::Data().contains("version"));
}

TEST_F(ConfTest, KeysOfTheWrongTypeAreIgnoredWithAWarning) {
    OrvConf::InitConfig(kFull);
    // Eight keys have the wrong type, null among them, and support_langs has one bad element: nine
    // warnings. Wrong keys are treated as missing, so kept values stay while the CDN URL and uwa
    // go back to their defaults.
    OrvConf::InitConfig(R"({
      "name": 5, "ab_dirs": "ui", "cache_abs": {"a": 1}, "preload_abs": null,
      "test": "false", "uwa": 1, "cdn_url": ["x"], "special_langs": ["zh_tw"],
      "support_langs": ["de_de", 7, "fr_fr"]
    })");
    EXPECT_EQ("orv", OrvConf::Name());
    EXPECT_EQ((OrvConf::NameSet{"effect", "ui"}), OrvConf::ABDirs());
    EXPECT_EQ((OrvConf::NameSet{"shader/common.bytes"}), OrvConf::CacheABs());
    EXPECT_EQ(2u, OrvConf::PreloadABs()->size());
    EXPECT_TRUE(OrvConf::IsTest());
    EXPECT_FALSE(OrvConf::IsUwa());
    EXPECT_EQ(OrvConf::DefaultCdnUrl(), OrvConf::CdnUrl());
    EXPECT_EQ(2u, OrvConf::SpecialLangs()->size());
    // Only the element 7 is skipped; the good names around it still replace the earlier set.
    EXPECT_EQ((OrvConf::NameSet{"de_de", "fr_fr"}), OrvConf::SupportLangs());
    auto warnings = _lines.Warnings();
    EXPECT_EQ(9u, warnings.size());
    // Warnings come in the order the keys are read, name first and ab_dirs second.
    EXPECT_NE(std::string::npos, warnings.at(1).find("\"ab_dirs\" should be an array"))
        << warnings.at(1);
    EXPECT_TRUE(_lines.Errors().empty());
}

TEST_F(ConfTest, EmptyStringsAreValuesButSetCdnUrlIgnoresThem) {
    OrvConf::InitConfig(R"({"cdn_url": "", "name": "", "ab_dirs": []})");
    // An empty string in the file counts as given, so it does not fall back to the default URL.
    EXPECT_EQ("", OrvConf::CdnUrl());
    EXPECT_EQ("", OrvConf::Name());
    ASSERT_TRUE(OrvConf::ABDirs());
    EXPECT_TRUE(OrvConf::ABDirs()->empty());
    OrvConf::SetCdnUrl("https://other.example/res/");
    EXPECT_EQ("https://other.example/res/", OrvConf::CdnUrl());
    // The setter differs from the file here: it ignores an empty string and keeps the URL set
    // before.
    OrvConf::SetCdnUrl("");
    EXPECT_EQ("https://other.example/res/", OrvConf::CdnUrl());
}

TEST_F(ConfTest, MalformedOrMissingFileLogsOneErrorAndKeepsEarlierValues) {
    struct Case {
        std::string text, expected;
    };
    // Byte positions count from 1, and a text that breaks off is reported one past its end: the
    // second case has 14 bytes and fails at 15. In the third, the byte order mark takes bytes 1 to
    // 3 and the brace byte 4, so the stray comma is byte 5.
    const Case cases[] = {
        {"", "malformed JSON at byte 1"},
        {R"({"name": "x", )", "malformed JSON at byte 15"},
        {"\xEF\xBB\xBF{,}", "malformed JSON at byte 5"},
        {R"(["name"])", "the root is array, not an object"},
        {R"({"name": "x", "size": 1e999})", "number out of range"},
        {R"({"name": "x", "deep": )" + std::string(100000, '['), "nested deeper than"},
    };
    // Read once, outside the loop, so each bad text meets the values left after the failures
    // before it.
    OrvConf::InitConfig(kFull);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OrvConf::InitConfig(c.text, "Bundles/Android/config.json");
        auto errors = _lines.Errors();
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find("Bundles/Android/config.json: " + c.expected))
            << errors[0];
        EXPECT_EQ("orv", OrvConf::Name());
        EXPECT_EQ("1.2.3", OrvConf::Data()["version"]);
        // A good read without this key would turn the flag off, and the URLs would go back to
        // their defaults; a failed read must not get that far.
        EXPECT_TRUE(OrvConf::IsUwa());
        EXPECT_EQ("https://vc.example/api/v1", OrvConf::VersionCheckUrl());
        EXPECT_EQ("https://cdn.example/res/", OrvConf::CdnUrl());
        EXPECT_EQ("https://up.example/", OrvConf::UploadUrl());
    }
}

}  // namespace orv

namespace orv {
namespace {

// "net_faults" sets the default of every connection and request; each read
// sets it again, and a bad one applies none with one error.
TEST_F(ConfTest, NetFaultsAreSetAtEveryRead) {
    OrvConf::InitConfig(R"({"net_faults": {"latency_ms": 250, "split_max_bytes": 3}})");
    EXPECT_EQ(engine::NetFaults::Default(),
              (engine::NetFaults{.LatencyMs = 250, .SplitMaxBytes = 3}));
    // A config without the key removes the faults set by the read before.
    OrvConf::InitConfig(R"({"name": "x"})");
    EXPECT_FALSE(engine::NetFaults::Default().Active());
    // The latency alone would be valid, but the unknown "drop" rejects the whole object, so no
    // part of it takes effect.
    OrvConf::InitConfig(R"({"net_faults": {"latency_ms": 250, "drop": 1}})");
    EXPECT_FALSE(engine::NetFaults::Default().Active());
    const auto errors = _lines.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"net_faults\": unknown network fault \"drop\""), std::string::npos)
        << errors[0];
}

}  // namespace
}  // namespace orv
