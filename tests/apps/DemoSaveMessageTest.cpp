/*
 * Feeds hand-written message bytes to DecodeSave and checks the decoded save, mostly through the
 * text Describe makes of it. Good input must decode the same with or without unknown fields around
 * it, malformed input must give no save at all, and a caller's limit on items must hold.
 */
#include <gtest/gtest.h>

#include <string>

#include "examples/demo/server/SaveMessage.h"

namespace orv::demo {

namespace {

using namespace std::string_literals;

// player "hero", level 7, items "axe" and "rope", as "pb" encodes them.
const std::string kSave =
    "\x0a\x04hero\x10\x07\x1a\x03"
    "axe\x1a\x04rope"s;

TEST(DemoSaveMessageTest, DecodesTheFieldsAndSkipsUnknownOnes) {
    // Unknown fields of every wire type around the known ones.
    const std::string withUnknown = "\x20\x96\x01"s + kSave + "\x29" + std::string(8, '\x01') +
                                    "\x35" + std::string(4, '\x02') + "\x42\x02xy";
    for (const std::string& bytes : {kSave, withUnknown}) {
        auto save = DecodeSave(bytes);
        ASSERT_TRUE(save);
        EXPECT_EQ("hero level 7 with axe, rope", Describe(*save));
    }
    // A negative int32 comes as a 10-byte varint.
    auto negative = DecodeSave("\x10\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"s);
    // Checked before the dereference below, which needs a decoded save. The player was not sent,
    // so it stays empty.
    ASSERT_TRUE(negative);
    EXPECT_EQ(-1, negative->level);
    EXPECT_EQ("", negative->player);
    // No bytes at all are a valid message with each field at its default. The text starts with a
    // space because the player's name before it is empty.
    EXPECT_EQ(" level 0 with nothing", Describe(*DecodeSave("")));
}

TEST(DemoSaveMessageTest, RejectsMalformedBytes) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a string cut short", kSave.substr(0, 4)},
        {"a length past the end", "\x0a\x7f"s + "hero"},
        {"a huge length", "\x0a\xff\xff\xff\xff\xff\xff\xff\xff\x7f"s},
        {"a varint of eleven bytes", "\x10"s + std::string(10, '\x80') + "\x01"},
        {"a key cut short", "\x80"s},
        {"wire type 3", "\x0b"s},
        {"wire type 7", "\x0f"s},
        {"a level sent as a string", "\x12\x01x"s},
        {"a player sent as a varint", "\x08\x01"s},
        {"a fixed64 cut short", "\x29\x01\x02"s},
    };
    // The cases share one check, so the label is what tells a failing one apart.
    for (const auto& c : cases) {
        EXPECT_FALSE(DecodeSave(c.bytes)) << c.what;
    }
}

// The limit is inclusive: four items pass with 4. With 3 the whole message is refused, not cut
// down to the first three.
TEST(DemoSaveMessageTest, BoundsTheItemCount) {
    std::string many;
    for (int i = 0; i < 4; ++i) {
        many += "\x1a\x01i"s;
    }
    EXPECT_TRUE(DecodeSave(many, 4));
    EXPECT_FALSE(DecodeSave(many, 3));
}

}  // namespace

}  // namespace orv::demo
