/*
 * Checks sprite lookup by name, first in a single atlas and then in a component that passes the
 * question on to the atlas holding the name. Most cases build their atlases in memory from assets
 * the test owns. The last one goes the way of authored content: a bundle written and loaded in
 * memory, then a JSON template whose references point into it.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Material.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "res/lifetime/MulSpriteAtlas.h"
#include "tests/support/ConsoleCapture.h"

namespace orv::test {
namespace {

using engine::Material;
using engine::Sprite;

// Sprites and materials owned by the test, as a bundle would own them.
struct AtlasAssets {
    std::shared_ptr<engine::Texture2D> texture = std::make_shared<engine::Texture2D>(8, 8);
    // Filled in order of creation over all calls of Atlas: after {"a", "shared"} and {"b",
    // "shared"}, index 2 is "b". The tests pick their expected sprites by these positions.
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<std::shared_ptr<Material>> materials;

    // Gives the atlas two separate materials, so that a mix-up of the normal and the clip one
    // shows as a different address.
    std::shared_ptr<SpriteAtlas> Atlas(std::vector<std::string> names) {
        auto atlas = std::make_shared<SpriteAtlas>();
        atlas->material = NewMaterial();
        atlas->clipMaterial = NewMaterial();
        for (const auto& name : names) {
            auto sprite = Sprite::Create(texture.get(), {0, 0, 4, 4});
            sprite->SetName(name);
            sprites.push_back(sprite);
            atlas->mSprites.push_back(sprite);
        }
        return atlas;
    }
    // The returned pointer stays valid when the vector grows, since that moves the shared pointers
    // and not the materials.
    Material* NewMaterial() { return materials.emplace_back(std::make_shared<Material>()).get(); }
};

TEST(SpriteAtlas, FindsSpritesByNameAndHandsOutItsMaterials) {
    AtlasAssets assets;
    auto atlas = assets.Atlas({"icon", "frame", "icon"});
    EXPECT_EQ(assets.sprites[2].get(), atlas->GetSprite("icon")) << "a later sprite of a name wins";
    EXPECT_EQ(assets.sprites[1].get(), atlas->GetSprite("frame"));
    EXPECT_EQ(nullptr, atlas->GetSprite("missing"));
    EXPECT_EQ(atlas->material.Get(), atlas->GetMaterial());
    EXPECT_EQ(atlas->clipMaterial.Get(), atlas->GetClipMaterial());
    // A sprite added later is found (the list changed), and a lost one is skipped.
    atlas->mSprites.push_back(nullptr);
    // Lookups have already been made on this atlas, so an answer drawn from the earlier list would
    // miss the new sprite. It also sits behind a null entry, which must not end the search.
    auto late = Sprite::Create(assets.texture.get(), {0, 0, 2, 2});
    late->SetName("late");
    atlas->mSprites.push_back(late);
    EXPECT_EQ(late.get(), atlas->GetSprite("late"));
    // An atlas without sprites answers null.
    EXPECT_EQ(nullptr, SpriteAtlas().GetSprite("icon"));
}

TEST(MulSpriteAtlas, AnswersFromTheAtlasThatHoldsTheName) {
    engine::Player player;
    AtlasAssets assets;
    auto* multi = engine::SceneObject::Create("atlases")->AddComponent<MulSpriteAtlas>();
    multi->mAtlases = {assets.Atlas({"a", "shared"}), assets.Atlas({"b", "shared"})};
    // Used on its own first: the multi-atlas still finds its sprites.
    EXPECT_NE(nullptr, multi->mAtlases[1]->GetSprite("b"));

    EXPECT_EQ(assets.sprites[2].get(), multi->GetSprite("b"));
    EXPECT_EQ(multi->mAtlases[1]->clipMaterial.Get(), multi->GetClipMaterial("b"));
    EXPECT_EQ(multi->mAtlases[0]->material.Get(), multi->GetMaterial("a"));
    EXPECT_EQ(multi->mAtlases[1].get(), multi->GetSpriteAtlas("shared"))
        << "a name in several atlases belongs to the last";
    EXPECT_EQ(nullptr, multi->GetSprite("unknown"));
    EXPECT_EQ(nullptr, multi->GetMaterial("unknown"));
    EXPECT_EQ(nullptr, MulSpriteAtlas().GetSpriteAtlas("a"));

    auto* copy = engine::Object::Instantiate(multi);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(multi->mAtlases[0], copy->mAtlases[0]) << "a copy has its own atlases";
    // The atlases are copied but the sprites are not: the copy's atlas returns the very sprite the
    // test owns.
    EXPECT_EQ(assets.sprites[0].get(), copy->GetSprite("a"));
}

TEST(MulSpriteAtlas, TemplatesAuthorItsAtlasesAndBadShapesAreRefused) {
    engine::Player player;
    ConsoleCapture console;
    // Comes before the templates below, which set mAtlases by its name.
    MulSpriteAtlas::DeclareFields();
    engine::Texture2D image(4, 4);
    auto png = image.EncodeToPNG();
    engine::BundleWriter writer;
    writer.Add("sheet", "Texture2D", std::string(png.begin(), png.end()));
    // The bundle name in the references must be the one passed to LoadFromMemory below, or they
    // would not lead to this bundle.
    const std::string texture = R"({"bundle": "tpl/atlas.bytes", "asset": "sheet"})";
    writer.Add("sword", "Sprite", R"({"texture": )" + texture + "}");
    writer.Add("shield", "Sprite", R"({"texture": )" + texture + R"(, "rect": [0, 0, 2, 2]})");
    writer.Add("normal", "Material", R"({"shader": "Sprites/Default"})");
    writer.Add("clip", "Material", R"({"shader": "Hidden/Unlit/Transparent Colored 1"})");
    engine::AssetBundle* bundle =
        engine::AssetBundle::LoadFromMemory(writer.Build(), "tpl/atlas.bytes");
    ASSERT_NE(nullptr, bundle);

    auto ref = [](const char* asset) {
        return std::string(R"({"bundle": "tpl/atlas.bytes", "asset": ")") + asset + "\"}";
    };
    // Wraps the given fields in a template with a single component. A failed build is reported
    // here with its error text, but the root is still returned, so callers check it before use.
    auto build = [](const std::string& fields) {
        std::string error;
        auto root = engine::SceneObjectTemplate::Build(
            R"({"name": "Items", "components": [{"type": "MulSpriteAtlas", "fields": )" + fields +
                "}]}",
            error);
        EXPECT_TRUE(root) << error;
        return root;
    };
    // The first atlas gets both materials and the sword; the second gets only the shield, which
    // sets up the null material checked below.
    auto root = build(R"({"mAtlases": [{"material": )" + ref("normal") + R"(, "clipMaterial": )" +
                      ref("clip") + R"(, "mSprites": [)" + ref("sword") + "]}, {\"mSprites\": [" +
                      ref("shield") + "]}]}");
    ASSERT_TRUE(root);
    auto* multi = root->GetComponent<MulSpriteAtlas>();
    ASSERT_NE(nullptr, multi);
    ASSERT_EQ(2u, multi->mAtlases.size());
    // Equal pointers show that the template refers to the bundle's own loaded sprite.
    EXPECT_EQ(bundle->LoadAsset<Sprite>("shield"), multi->GetSprite("shield"));
    EXPECT_EQ(bundle->LoadAsset<Material>("clip"), multi->GetClipMaterial("sword"));
    EXPECT_EQ(nullptr, multi->GetMaterial("shield")) << "the second atlas authored none";

    // In turn: an object in place of the atlas list, a number in place of the sprite list, a
    // number as a material, and a plain name where a sprite reference belongs.
    for (const char* bad :
         {R"({"mAtlases": {}})", R"({"mAtlases": [{"mSprites": 3}]})",
          R"({"mAtlases": [{"material": 7}]})", R"({"mAtlases": [{"mSprites": ["sword"]}]})"}) {
        // A bad shape does not fail the build: the object and its component exist, and the list
        // stays empty as a whole, with no half-filled atlas in it.
        auto refused = build(bad);
        ASSERT_TRUE(refused) << bad;
        EXPECT_TRUE(refused->GetComponent<MulSpriteAtlas>()->mAtlases.empty()) << bad;
    }
    // Four bad shapes must log at least four errors; a shape may log more than one.
    EXPECT_GE(console.ErrorCount(), 4);
    // Unloading waits until here because the checks above compare pointers to the bundle's assets.
    bundle->Unload(true);
}

}  // namespace
}  // namespace orv::test
