/*
 * Tests the readers for binary skeletons, JSON skeletons and atlas text, and the binary writer. A
 * good skeleton is written to bytes, which are then read back and compared, or damaged in one
 * place and read again. The readers report failure alike, with an empty result and a message in
 * the caller's error string, so the failure tests are tables that pair a bad input with a piece of
 * its message. Atlas text is parsed first and can then be handed to the JSON reader, which binds
 * attachments to its regions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "skeleton/Atlas.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonBinary.h"
#include "skeleton/SkeletonJson.h"
#include "tests/skeleton/TestSkeletons.h"

namespace orv::skeleton {
namespace {

// The explicit size keeps zero bytes inside the data, where a conversion from a C string would
// stop at the first.
std::string AsString(const engine::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Overwrites four bytes, lowest byte first, so 99 becomes 63 00 00 00 in hex. The position is not
// checked: at + 4 must not pass the end.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

TEST(SkeletonBinary, RoundTripKeepsTheWholeSkeleton) {
    const auto data = test::TwoBones();
    const std::string bytes = AsString(WriteSkeletonBinary(*data));
    std::string error;
    // Scale 2 doubles lengths, so the arm's x of 20 becomes 40, while the duration and the mesh
    // weight below stay as written.
    const auto read = ReadSkeletonBinary(bytes, error, 2.0f);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->bones.size(), 2u);
    EXPECT_FLOAT_EQ(read->FindBone("arm")->x, 40.0f);
    EXPECT_EQ(read->FindSlot("body")->bone, 0);
    EXPECT_EQ(read->FindEvent("hit")->stringValue, "pow");
    const Animation* swing = read->FindAnimation("swing");
    ASSERT_NE(swing, nullptr);
    EXPECT_FLOAT_EQ(swing->duration, 1.0f);
    EXPECT_EQ(swing->curves.size(), 3u);
    EXPECT_EQ(read->FindAnimation("beat")->events.size(), 2u);
    // What the JSON reader made, the binary reader makes again.
    EXPECT_EQ(AsString(WriteSkeletonBinary(*ReadSkeletonBinary(bytes, error))), bytes);
    const auto mesh =
        std::static_pointer_cast<MeshAttachment>(read->DefaultSkin()->GetAttachment(1, "mesh"));
    // Each vertex gives its bone count and then its bones: one bone (0), two bones (0 and 1), one
    // bone (1). The vertices hold x, y and weight for each of these links, so entries 3 to 5 are
    // the second vertex as seen from bone 0, with x 2 * 2 = 4 and weight 0.5.
    EXPECT_EQ(mesh->bones, (std::vector<int>{1, 0, 2, 0, 1, 1, 1}));
    EXPECT_FLOAT_EQ(mesh->vertices[3], 4.0f);  // scaled x, weight kept
    EXPECT_FLOAT_EQ(mesh->vertices[5], 0.5f);
}

TEST(SkeletonBinary, DamagedFilesGiveOneErrorAndNoSkeleton) {
    SkeletonData data;
    data.bones.emplace_back().name = "root";
    data.slots.emplace_back().name = "s";
    const std::string good = AsString(WriteSkeletonBinary(data));
    // Layout: magic, version, name (4), bone count at 12, one 44-byte bone,
    // slot count at 60, the slot's name "s" at 64 (5 bytes), its bone index at 69.
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"not a skeleton", "PNG....", "no \"ORVS\" header"});
    std::string version = good;
    PutU32(version, 4, 99);
    cases.push_back({"another version", version, "format version 99"});
    cases.push_back({"truncated", good.substr(0, good.size() - 3), "ends early"});
    std::string badBone = good;
    // There is a single bone, so 0 is the one index a slot can name.
    PutU32(badBone, 69, 1);
    cases.push_back({"slot bone out of range", badBone, "slot bone index 1 is out of range"});
    std::string badParent = good;
    // The bone starts at 16 and its name takes 8 bytes, a length and four letters, which puts the
    // parent index at 24. Writing 0 there makes bone 0 its own parent.
    PutU32(badParent, 24, 0);
    cases.push_back({"bone its own parent", badParent, "parent index out of range"});
    std::string hugeCount = good;
    PutU32(hugeCount, 12, 0xffffffffu);
    cases.push_back({"count larger than the file", hugeCount, "larger than the file"});
    cases.push_back({"trailing bytes", good + "x", "unexpected bytes"});
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ReadSkeletonBinary(c.bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // The undamaged bytes must still read, which shows that the failures above come from the
    // damage.
    ASSERT_NE(ReadSkeletonBinary(good, error), nullptr) << error;
}

TEST(SkeletonBinary, EveryPrefixAndEveryFlippedByteIsSafe) {
    const std::string good = AsString(WriteSkeletonBinary(*test::TwoBones()));
    // Stops one byte short of the full size, because the whole file is valid.
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::string error;
        EXPECT_EQ(ReadSkeletonBinary(good.substr(0, size), error), nullptr) << size;
        EXPECT_FALSE(error.empty());
    }
    // Starts past the header letters and the version, which have cases of their own above. The
    // flip turns over all eight bits, 01 to fe for example, so the byte is sure to change. A
    // changed name or coordinate may still be readable, so both outcomes are accepted.
    for (std::size_t at = 8; at < good.size(); ++at) {
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xff);
        std::string error;
        if (auto read = ReadSkeletonBinary(damaged, error)) {
            Skeleton skeleton(read);  // whatever it reads must pose
            skeleton.UpdateWorldTransform();
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(SkeletonJson, MistakesNameWhatIsWrong) {
    struct Case {
        const char* json;
        const char* error;
    };
    // One mistake to a row. In the mesh row four uv numbers make two vertices, 0 and 1, so the 2
    // in the triangle is out of range.
    const Case cases[] = {
        {"[1, 2", "skeleton JSON"},
        {R"({"bones": [{"name": "a", "parent": "b"}]})", "no bone \"b\""},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "already used"},
        {R"({"bones": [{"name": "a", "x": "far"}]})", "\"x\" is not a number"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh",
               "uvs": [0, 0, 1, 1], "vertices": [0, 0, 1, 1], "triangles": [0, 1, 2]}}}}]})",
         "names a vertex out of range"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [
               {"time": 1, "angle": 0}, {"time": 0, "angle": 1}]}}}}})",
         "out of order"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [
               {"time": 0, "curve": "wobbly"}]}}}}})",
         "curve \"wobbly\""},
        {R"({"animations": {"x": {"events": [{"time": 0, "name": "nope"}]}}})", "no event"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ReadSkeletonJson(c.json, error), nullptr) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A region belongs to the last page named above it. "quad" has a trimmed border, "turned" is
// stored on its side, and "dot" sits on the second page.
constexpr const char* kAtlas = R"(# two pages
page: hero.png
  size: 256, 128
  filter: Nearest, Linear
  wrap: ClampToEdge, Repeat
region: quad
  bounds: 64, 32, 32, 16
  orig: 40, 20
  offset: 4, 2
region: turned
  bounds: 0, 0, 32, 16
  rotate: 90

page: extra.png
  size: 64, 64
region: dot
  bounds: 0, 0, 8, 8
)";

TEST(SkeletonAtlas, PagesAndRegionsReadBack) {
    std::string error;
    const auto atlas = Atlas::Parse(kAtlas, error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->Pages().size(), 2u);
    const auto& page = *atlas->Pages()[0];
    EXPECT_EQ(page.name, "hero.png");
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.minFilter, TextureFilter::Nearest);
    EXPECT_EQ(page.vWrap, TextureWrap::Repeat);
    const auto quad = atlas->FindRegion("quad");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->originalWidth, 40);
    EXPECT_FLOAT_EQ(quad->offsetX, 4.0f);
    EXPECT_FLOAT_EQ(quad->u, 0.25f);
    // Bounds count down from the top of the page but v counts up from the bottom: 1 - 32 / 128 =
    // 0.75, and the lower edge is 1 - 48 / 128 = 0.625.
    EXPECT_FLOAT_EQ(quad->v, 0.75f);
    EXPECT_FLOAT_EQ(quad->u2, 0.375f);
    EXPECT_FLOAT_EQ(quad->v2, 0.625f);
    const auto turned = atlas->FindRegion("turned");
    EXPECT_TRUE(turned->rotate);
    // Without an orig line the original size comes from the bounds, 32 x 16, before the turn swaps
    // the sides.
    EXPECT_EQ(turned->originalWidth, 32);
    EXPECT_FLOAT_EQ(turned->u2, 16.0f / 256.0f);  // stored 16 wide
    EXPECT_EQ(atlas->FindRegion("dot")->page->name, "extra.png");
}

TEST(SkeletonAtlas, BoundAttachmentsTakeTheirRegion) {
    std::string error;
    const auto atlas = Atlas::Parse(kAtlas, error);
    ASSERT_TRUE(atlas) << error;
    const auto data = ReadSkeletonJson(R"({"bones": [{"name": "a"}],
        "slots": [{"name": "s", "bone": "a", "attachment": "q"}],
        "skins": [{"name": "default", "attachments": {"s": {"q": {"path": "quad", "width": 40, "height": 20}}}}]})",
                                       error, 1.0f, &*atlas);
    ASSERT_NE(data, nullptr) << error;
    const auto quad =
        std::static_pointer_cast<RegionAttachment>(data->DefaultSkin()->GetAttachment(0, "q"));
    EXPECT_EQ(quad->region->name, "quad");
    // Trimmed: the 32x16 image sits 4, 2 into the 40x20 original.
    EXPECT_FLOAT_EQ(quad->offset[0], -16.0f);
    EXPECT_FLOAT_EQ(quad->offset[1], -8.0f);
    EXPECT_FLOAT_EQ(quad->offset[4], 16.0f);
    // The first corner is the bottom left, so it takes u together with v2.
    EXPECT_FLOAT_EQ(quad->uvs[0], 0.25f);
    EXPECT_FLOAT_EQ(quad->uvs[1], 0.625f);
}

TEST(SkeletonAtlas, MistakesNameTheLine) {
    // Lines are counted from 1. In the second row 4 + 8 = 12 goes past the page's 8 pixels.
    const std::pair<const char*, const char*> cases[] = {
        {"region: a\n", "line 1: region before any page"},
        {"page: p\n  size: 8, 8\nregion: a\n  bounds: 4, 4, 8, 8\n", "outside its page"},
        {"page: p\n  size: 8\n", "line 2: size needs"},
        {"page: p\n  filter: Blurry, Linear\n", "filter"},
        {"page: p\n", "has no size"},
        {"page: p\n  size: 8, 8\n  colour: red\n", "unknown page key"},
        {"nonsense\n", "key: value"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(Atlas::Parse(text, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace orv::skeleton
