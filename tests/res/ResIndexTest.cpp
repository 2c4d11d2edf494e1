/*
 * Feeds index text to ResIndex and checks the way from JSON to entries, from an entry to its lazy
 * record and back, and from an entry to its download address. A text broken as a whole yields
 * nothing, while a bad entry is dropped alone. The second test counts the reported errors through
 * ErrorLines.
 */
#include "res/ResIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/ErrorLines.h"

namespace orv {

namespace {

// Types 4, 2 and 3 lead to the three kinds of lazy key, type 1 to none. The last entry has only a
// path and so shows the defaults.
const char* kIndex = R"({"resources": [
  {"path": "ui/icons.bytes", "md5": "ABCDEF", "type": 4, "size": 1234, "res": "ui/icons", "extra": [1]},
  {"path": "src/main.lua", "md5": "11", "type": 2, "size": 5, "res": "src/main"},
  {"path": "fx.lz4", "md5": "22", "type": 3, "size": 6, "res": "fx"},
  {"path": "Android", "md5": "33", "type": 1, "size": 7, "res": "Android"},
  {"path": "plain.bytes"}
]})";

}  // namespace

TEST(ResIndex, ReadsEntriesAndMakesLazyRecordsByKind) {
    auto entries = ResIndex::Parse(kIndex, "version.json");
    ASSERT_TRUE(entries);
    ASSERT_EQ(5u, entries->size());
    const ResIndexEntry& web = (*entries)[0];
    EXPECT_EQ("ui/icons.bytes", web.path);
    EXPECT_EQ("ABCDEF", web.md5);
    EXPECT_EQ(4, web.type);
    EXPECT_EQ(1234, web.size);
    EXPECT_EQ("ui/icons", web.res);
    // The entry keeps its own JSON, without the spaces but with the unknown field extra, so that a
    // lazy record can carry it on.
    EXPECT_EQ(
        R"({"path":"ui/icons.bytes","md5":"ABCDEF","type":4,"size":1234,"res":"ui/icons","extra":[1]})",
        web.json);
    EXPECT_EQ(0, (*entries)[4].type);

    const char* keys[] = {"__lazy_web_download__ui/icons.bytes",
                          "__lazy_lua_download__src/main.lua", "__lazy_lz4_download__fx.lz4", "",
                          ""};
    for (std::size_t i = 0; i < entries->size(); ++i) {
        EXPECT_EQ(keys[i], ResIndex::LazyRecordKey((*entries)[i])) << i;
    }

    std::string value = ResIndex::LazyRecordValue(web, "1.0.2");
    EXPECT_EQ(
        R"({"path":"ui/icons.bytes","md5":"ABCDEF","type":4,"size":1234,"res":"ui/icons","extra":[1],"version":"1.0.2"})",
        value);
    std::string version;
    auto back = ResIndex::ParseLazyRecord(value, &version);
    ASSERT_TRUE(back);
    EXPECT_EQ("1.0.2", version);
    EXPECT_EQ(web.path, back->path);
    EXPECT_EQ(web.md5, back->md5);
    // The md5 stands where the path has its extension: ui/icons.bytes with ABCDEF becomes
    // ui/icons.ABCDEF.
    EXPECT_EQ("https://cdn.example/res/ui/icons.ABCDEF",
              ResIndex::DownloadUrl("https://cdn.example/res/", web));
}

TEST(ResIndex, BadIndexOrEntriesAreReportedAndSkipped) {
    test::ErrorLines errors;
    const std::string deep =
        "{\"resources\": [{\"path\": \"a\", \"x\": " + std::string(100000, '[') +
        std::string(100000, ']') + "}]}";
    // Each text fails as a whole: empty, cut off, a root that is no object, resources that is no
    // array, 100,000 nested arrays, and a number beyond the range of a double.
    for (std::string text :
         {std::string(""), std::string("{\"resources\": ["), std::string("[]"),
          std::string("{\"resources\": {}}"), deep,
          std::string("{\"resources\": [{\"path\": \"a\", \"size\": 1e999}]}")}) {
        text.resize(std::min<std::size_t>(text.size(), 1 << 20));
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_FALSE(ResIndex::Parse(text, "Bundles/Android/version.json"));
        auto lines = errors.Take();
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(std::string::npos, lines[0].find("Bundles/Android/version.json: ")) << lines[0];
    }

    // Six of the seven elements are dropped with one error line each; 9999999999 is a number but
    // does not fit 32 bits.
    auto entries = ResIndex::Parse(R"({"resources": [
      {"md5": "no path"},
      {"path": "a.bytes", "size": "12"},
      {"path": "b.bytes", "size": 9999999999},
      {"path": "../../outside.bytes"},
      {"path": "/abs.bytes"},
      "not an object",
      {"path": "good.bytes", "size": 3}
    ]})",
                                   "version.json");
    ASSERT_TRUE(entries);
    ASSERT_EQ(1u, entries->size());
    EXPECT_EQ("good.bytes", (*entries)[0].path);
    EXPECT_EQ(6u, errors.Take().size());

    EXPECT_FALSE(ResIndex::ParseLazyRecord("{\"path\": \"../x\", \"version\": \"1\"}"));
    EXPECT_FALSE(ResIndex::ParseLazyRecord("garbage"));
    // This record is both 5,000 levels deep and never closed.
    EXPECT_FALSE(ResIndex::ParseLazyRecord("{\"path\": \"a\", \"x\": " + std::string(5000, '[')));
    EXPECT_EQ(3u, errors.Take().size());
}

}  // namespace orv
