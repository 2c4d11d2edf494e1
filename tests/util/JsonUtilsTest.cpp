/*
 * Exercises JSON decoding and encoding with round trips, malformed texts, nesting at and past the
 * limit, and bytes that are not UTF-8. Decode gives a result that tests false on refusal and
 * writes the reason to the string it is handed, if any; Encode turns a node back into compact
 * text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "util/JsonUtils.h"

namespace orv::test {

TEST(JsonUtils, DecodesToTheNodeTreeAndEncodesItBack) {
    // The keys are already in alphabetical order and there are no spaces, because nlohmann::json
    // sorts object keys and the encoded text is compared whole.
    const std::string text = R"({"a":[1,2.5,"x",null,true],"b":{"c":-3}})";
    auto node = JsonUtils::Decode(text);
    ASSERT_TRUE(node);
    EXPECT_EQ(2.5, (*node)["a"][1].get<double>());
    EXPECT_EQ(-3, (*node)["b"]["c"].get<int>());
    EXPECT_EQ(text, JsonUtils::Encode(*node));
    EXPECT_EQ("null", JsonUtils::Encode(*JsonUtils::Decode(" null ")));
}

TEST(JsonUtils, RefusesTextThatIsNotOneJsonValue) {
    for (const char* text :
         {"", "{", "[1,]", "{\"a\" 1}", "nul", "1 2", "\"\xff\"", "{}x", "[\"\\ud800\"]"}) {
        std::string error;
        EXPECT_FALSE(JsonUtils::Decode(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(JsonUtils, BoundsTheNestingDepth) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JsonUtils::Decode(nested(JsonUtils::kMaxDepth)));
    std::string error;
    EXPECT_FALSE(JsonUtils::Decode(nested(JsonUtils::kMaxDepth + 1), &error));
    EXPECT_NE(std::string::npos, error.find("deeper than 256")) << error;
    // Far deeper, unbalanced, and with objects: refused the same way.
    EXPECT_FALSE(JsonUtils::Decode(std::string(1'000'000, '[')));
    std::string objects;
    // Runs kMaxDepth + 1 times, so with a limit of 256 it opens 257 objects, one too many.
    for (int i = 0; i <= JsonUtils::kMaxDepth; ++i) {
        objects += "{\"k\":";
    }
    objects += "1" + std::string(JsonUtils::kMaxDepth + 1, '}');
    EXPECT_FALSE(JsonUtils::Decode(objects));
}

TEST(JsonUtils, EncodingBytesThatAreNotUtf8StillGivesJson) {
    // The literal is split so that the "b" is not read as a further digit of the hex escape.
    nlohmann::json node = {{"name", std::string("a\xff"
                                                "b")}};
    std::string text = JsonUtils::Encode(node);
    ASSERT_TRUE(JsonUtils::Decode(text)) << text;
    // The one bad byte comes back as U+FFFD, the three bytes ef bf bd, and its neighbours survive.
    EXPECT_EQ(
        "a\xef\xbf\xbd"
        "b",
        (*JsonUtils::Decode(text))["name"].get<std::string>());
}

}  // namespace orv::test
