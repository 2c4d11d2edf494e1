// The render asset documents from bundles: sprites and shaders, good and bad.

#include <gtest/gtest.h>

#include "engine/assets/AssetDecoders.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"

namespace orv::engine {
namespace {

TEST(RenderAssetDecodeTest, SpriteDocumentsDecodeOrFailWithOneReason) {
    std::string error;
    auto sprite = Sprite::Decode(R"({"texture": {"bundle": "ui/a.bytes", "asset": "icon"},
        "rect": [2, 4, 8, 6], "pivot": [0, 1], "border": [1, 2, 3, 4], "pixelsPerUnit": 50})",
                                 error);
    // A failed decode returns null, so stop before the dereferences below and show the reason.
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->rect(), Rect(2, 4, 8, 6));
    // The document's pivot is a fraction of the rect: (0, 1) of 8 by 6 gives (0, 6) in the rect's
    // units.
    EXPECT_EQ(sprite->pivot(), Vector2(0, 6));
    EXPECT_EQ(sprite->border(), Vector4(1, 2, 3, 4));
    EXPECT_EQ(sprite->pixelsPerUnit(), 50.0f);
    // Its bundle is not loaded: no texture yet, and nothing breaks.
    EXPECT_EQ(sprite->texture(), nullptr);
    // With no texture, the whole 0 to 1 range stands in for the rect's part of it.
    EXPECT_EQ(sprite->uvRect(), Vector4(0, 0, 1, 1));
    EXPECT_EQ(AssetDecoders::TypeNameForFile("ui/icon.sprite"), "Sprite");

    // Each row breaks one thing, and reason is a fragment the message must hold, so the wording
    // may change while it still names the field.
    const struct {
        const char* document;
        const char* reason;
    } bad[] = {
        {"[]", "JSON object"},
        {"{}", "\"texture\""},
        {R"({"texture": 3})", "\"texture\""},
        {R"({"texture": {"resource": "a"}, "rect": [1, 2, 3]})", "\"rect\""},
        {R"({"texture": {"resource": "a"}, "rect": [0, 0, -1, 4]})", "\"rect\""},
        {R"({"texture": {"resource": "a"}, "pivot": "middle"})", "\"pivot\""},
        {R"({"texture": {"resource": "a"}, "border": [1]})", "\"border\""},
        {R"({"texture": {"resource": "a"}, "pixelsPerUnit": 0})", "\"pixelsPerUnit\""},
        {R"({"texture": {"resource": "a"})", ""},
    };
    for (const auto& c : bad) {
        // Cleared for each row so a message from an earlier row cannot pass for this one's.
        error.clear();
        EXPECT_EQ(Sprite::Decode(c.document, error), nullptr) << c.document;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.document << ": " << error;
        EXPECT_FALSE(error.empty()) << c.document;
    }
}

TEST(RenderAssetDecodeTest, ShaderTagsAndProgramsComeFromTheDocumentOrTheBuiltIn) {
    std::string error;
    auto named = Shader::Decode(R"({"name": "Sprites/Default"})", error);
    ASSERT_TRUE(named) << error;
    // The document gives only a name; program and tag come from the built-in shader of that name.
    EXPECT_EQ(named->Program(), DeviceProgram::Sprite);
    EXPECT_EQ(named->GetTag("RenderType"), "Transparent");
    auto tagged = Shader::Decode(
        R"({"name": "Game/Water", "program": "Unlit/Texture", "tags": {"RenderType": "Water"}})",
        error);
    ASSERT_TRUE(tagged) << error;
    EXPECT_EQ(tagged->GetTag("RenderType"), "Water");
    // The custom RenderType does not move the shader out of the geometry queue.
    EXPECT_EQ(tagged->RenderQueue(), Shader::kGeometryQueue);
    // An unknown program leaves the shader to the fallback when it draws.
    auto unknown = Shader::Decode(R"({"name": "Game/Odd", "program": "Nope"})", error);
    ASSERT_TRUE(unknown) << error;
    EXPECT_FALSE(unknown->Program().has_value());
    // A tag value must be a string, and the message names the tag that is not.
    EXPECT_EQ(Shader::Decode(R"({"name": "X", "tags": {"RenderType": 1}})", error), nullptr);
    EXPECT_NE(error.find("tag RenderType"), std::string::npos) << error;
    // Unlike an unknown program name, a program that is not a string fails the decode.
    EXPECT_EQ(Shader::Decode(R"({"name": "X", "program": 5})", error), nullptr);
}

}  // namespace
}  // namespace orv::engine
