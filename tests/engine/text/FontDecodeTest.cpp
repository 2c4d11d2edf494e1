/*
 * Checks that Font::Decode gives either a font or an error text, whatever bytes it gets.
 * DecodeText wraps a string as the Blob the decoder takes, and the tests feed it foreign, cut and
 * damaged data. The last test takes the same font bytes through a built bundle, where a bad entry
 * has to fail on its own.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetDecoders.h"
#include "engine/assets/BundleFormat.h"
#include "engine/text/Font.h"
#include "tests/engine/text/FontTestSupport.h"
#include "tests/support/ErrorLines.h"

namespace orv::engine {
namespace {

using texttest::FontFile;

std::shared_ptr<Font> DecodeText(const std::string& bytes, std::string& error) {
    return Font::Decode(Blob(Bytes(bytes.begin(), bytes.end())), error);
}

TEST(FontDecodeTest, BytesThatAreNoFontGiveOneErrorAndNoFont) {
    const std::string& good = FontFile(texttest::kLatin);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "this is not a font at all"},
        {"png", "\x89PNG\r\n\x1a\n0000000000000000"},
        {"header only", good.substr(0, 12)},
        {"truncated", good.substr(0, 2000)},
        {"open type tag and zeros", std::string("OTTO") + std::string(4096, '\0')},
    };
    for (const auto& [label, bytes] : cases) {
        std::string error;
        EXPECT_EQ(DecodeText(bytes, error), nullptr) << label;
        EXPECT_FALSE(error.empty()) << label;
    }
}

TEST(FontDecodeTest, DamagedTablesNeverCrashLayout) {
    const std::string& good = FontFile(texttest::kLatin);
    // The fixed seed makes each run damage the same places, so a failure can be repeated.
    std::mt19937 random(16);
    for (int round = 0; round < 40; ++round) {
        // Each round starts from a fresh copy, so damage doesn't pile up over the 40 rounds.
        std::string bytes = good;
        // Damage a stretch of the file somewhere past the table directory.
        std::uniform_int_distribution<std::size_t> where(12, bytes.size() - 64);
        for (int hit = 0; hit < 8; ++hit) {
            // Offsets stop 64 bytes before the end, so the 32 bytes written from here stay inside
            // the string.
            const std::size_t at = where(random);
            for (std::size_t k = 0; k < 32; ++k) {
                bytes[at + k] = static_cast<char>(random());
            }
        }
        std::string error;
        // Either outcome passes: a font that still decodes must lay out, and a refused one must
        // say why.
        if (auto font = DecodeText(bytes, error)) {
            auto layout = font->Layout("Damaged fonts lay out safely 0123", {.size = 24});
            EXPECT_GE(layout->lines.size(), 1u);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(FontDecodeTest, BundlesCarryFontsByExtension) {
    EXPECT_EQ(AssetDecoders::TypeNameForFile("ui/fonts/Main.TTF"), "Font");
    EXPECT_EQ(AssetDecoders::TypeNameForFile("ui/fonts/Title.otf"), "Font");
    const std::string& bytes = FontFile(texttest::kLatin);
    BundleWriter writer;
    writer.Add("main", "Font", std::string_view(bytes)).Add("broken", "Font", "not a font");
    AssetBundle* bundle = AssetBundle::LoadFromMemory(writer.Build(), "fonts");
    ASSERT_NE(bundle, nullptr);
    Font* font = bundle->LoadAsset<Font>("main");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FamilyName(), "Noto Sans");
    EXPECT_TRUE(font->HasCharacter(U'A'));
    EXPECT_GT(font->Measure("text", {.size = 16}).x, 0);

    test::ErrorLines errors;
    // The bundle loaded with this entry in it; the bad bytes show only when the asset is asked
    // for.
    EXPECT_EQ(bundle->LoadAsset<Font>("broken"), nullptr);
    auto lines = errors.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken"), std::string::npos) << lines[0];
    bundle->Unload(true);
}

}  // namespace
}  // namespace orv::engine
