/*
 * Checks the binary bundle layout from both sides: bundles made by the writer are parsed, and
 * bundles assembled field by field in RawBundle are compared with the writer's output or handed to
 * the reader in damaged form. ParseBundle works on bytes in memory and reports through an error
 * string, while AssetBundle::LoadFromFile needs a real file and reports through the console, so
 * the damaged samples go through both. Blob offsets count from the start of the file, so they
 * depend on the length of the table in front of them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "tests/engine/AssetTestSupport.h"
#include "tests/support/TempDir.h"

namespace orv::engine {
namespace {

using assettest::ErrorLines;
using assettest::ToBytes;

// Offset and size go into the table exactly as given, with no check against the blobs, so a test
// can point an entry anywhere.
struct RawEntry {
    std::string name;
    std::string type;
    std::uint64_t offset;
    std::uint64_t size;
};

// Writes the lowest byte first whatever the host's byte order: the 32-bit value 42 becomes 2A 00
// 00 00.
template <class T>
void Put(Bytes& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A bundle written by hand, so that every field can be wrong.
Bytes RawBundle(const std::vector<RawEntry>& entries, const std::string& blobs,
                std::uint32_t version = kBundleFormatVersion, const char* magic = "ORVB") {
    // Takes four characters without the terminator, so a magic passed in must have at least four.
    Bytes out(magic, magic + 4);
    Put<std::uint32_t>(out, version);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(entries.size()));
    for (const RawEntry& e : entries) {
        // The length prefix is 16 bits wide, so a sample name must stay below 65536 characters for
        // prefix and text to agree.
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(e.type.size()));
        out.insert(out.end(), e.type.begin(), e.type.end());
        Put<std::uint64_t>(out, e.offset);
        Put<std::uint64_t>(out, e.size);
    }
    out.insert(out.end(), blobs.begin(), blobs.end());
    return out;
}

// Header (12) + one entry "a"/"TextAsset" (2+1+2+9+16 = 30): blobs start at 42.
constexpr std::uint64_t kOneEntryTable = 42;

// Names are matched without regard to case and stored in lower case, and an entry is identified by
// name plus type. The fourth Add therefore replaces the first entry's bytes and keeps its place,
// while the text of the same name stays separate: four adds, three entries.
TEST(BundleFormat, WriterAndReaderRoundTrip) {
    BundleWriter writer;
    writer.Add("Hero_01", "Texture2D", std::string("png bytes"))
        .Add("empty", "TextAsset", std::string())
        .Add("hero_01", "TextAsset", std::string("text"))
        .Add("HERO_01", "Texture2D", std::string("replaced"));
    Bytes file = writer.Build();
    std::string error;
    auto entries = ParseBundle(file, error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 3u);
    auto blob = [&](const BundleEntry& e) {
        return std::string(file.begin() + static_cast<long>(e.offset),
                           file.begin() + static_cast<long>(e.offset + e.size));
    };
    EXPECT_EQ((*entries)[0].name, "hero_01");
    EXPECT_EQ((*entries)[0].type, "Texture2D");
    EXPECT_EQ(blob((*entries)[0]), "replaced");
    EXPECT_EQ((*entries)[1].size, 0u);
    EXPECT_EQ((*entries)[2].type, "TextAsset");
    EXPECT_EQ(blob((*entries)[2]), "text");
}

TEST(BundleFormat, HandWrittenFileMatchesTheWriter) {
    Bytes expected = RawBundle({{"a", "TextAsset", kOneEntryTable, 2}}, "hi");
    BundleWriter writer;
    writer.Add("a", "TextAsset", std::string("hi"));
    EXPECT_EQ(writer.Build(), expected);
}

TEST(BundleFormat, BadFilesAreRefusedWithOneErrorLine) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    Bytes good = RawBundle({{"a", "TextAsset", kOneEntryTable, 2}}, "hi");
    Bytes hugeCount = good;
    // Bytes 8 to 11 hold the entry count, after magic and version, so this claims 4294967295
    // entries in a 44-byte file.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = 0xFF;
    struct Case {
        const char* what;
        Bytes file;
    };
    // The good file has a 42-byte table and two blob bytes. An offset of max with size 2 wraps to
    // 1 in 64 bits, so a bounds test on the plain sum would accept it. Two entries with one-letter
    // names make the table 12 + 2 * 30 = 72 bytes, hence the offsets from 72 on.
    const std::vector<Case> cases = {
        {"empty file", {}},
        {"truncated header", Bytes(good.begin(), good.begin() + 8)},
        {"bad magic", RawBundle({{"a", "TextAsset", kOneEntryTable, 2}}, "hi", 1, "PNG!")},
        {"unknown version", RawBundle({{"a", "TextAsset", kOneEntryTable, 2}}, "hi", 7)},
        {"huge entry count", hugeCount},
        {"truncated table", Bytes(good.begin(), good.begin() + 30)},
        {"offset past the end", RawBundle({{"a", "TextAsset", 100, 1}}, "hi")},
        {"size past the end", RawBundle({{"a", "TextAsset", kOneEntryTable, 3}}, "hi")},
        {"huge size", RawBundle({{"a", "TextAsset", kOneEntryTable, max}}, "hi")},
        {"offset and size overflow", RawBundle({{"a", "TextAsset", max, 2}}, "hi")},
        {"blob inside the table", RawBundle({{"a", "TextAsset", 4, 2}}, "hi")},
        {"overlapping blobs",
         RawBundle({{"a", "TextAsset", 72, 3}, {"b", "TextAsset", 74, 2}}, "abcd")},
        {"duplicate entry",
         RawBundle({{"a", "TextAsset", 72, 1}, {"A", "TextAsset", 73, 1}}, "ab")},
        {"empty name", RawBundle({{"", "TextAsset", 40, 1}}, "a")},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ParseBundle(c.file, error));
        EXPECT_FALSE(error.empty());

        auto path = (dir / "bad.bytes").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()),
                   static_cast<std::streamsize>(c.file.size()));
        // Capture starts after the sample is written, so the one line counted comes from
        // LoadFromFile.
        ErrorLines errors;
        EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
        auto lines = errors.Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
    // The undamaged file must pass, or the refusals above could stem from a mistake in the shared
    // sample.
    std::string error;
    EXPECT_TRUE(ParseBundle(good, error)) << error;
}

TEST(BundleFormat, EmptyBlobsMayShareAnOffset) {
    // Entry a covers 72 to 72 and b covers 72 to 73: a range without bytes overlaps nothing.
    Bytes file = RawBundle({{"a", "TextAsset", 72, 0}, {"b", "TextAsset", 72, 1}}, "x");
    std::string error;
    EXPECT_TRUE(ParseBundle(file, error)) << error;
}

TEST(BundleFormat, WriteFileReplacesAtomicallyAndRefusesLongNames) {
    test::TempDir dir;
    auto path = (dir / "sub/x.bytes").string();
    std::string error;
    BundleWriter writer;
    writer.Add("a", "TextAsset", std::string("1"));
    ASSERT_TRUE(writer.WriteFile(path, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    BundleWriter bad;
    // The 16-bit length prefix holds at most 65535, so this name has to be refused; cut to 16 bits
    // its length would read 4464.
    bad.Add(std::string(70000, 'n'), "TextAsset", std::string("1"));
    EXPECT_FALSE(bad.WriteFile(path, error));
    // The refused write must leave the earlier file in place, with its 12 + 30 + 1 = 43 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), writer.Build().size());
}

}  // namespace
}  // namespace orv::engine
