// The object extensions, conversions, JSON and loader holders from scripts.

#include <gtest/gtest.h>

#include "scripting/bindings/Bindings.h"
#include "tests/res/ResManagerTestFixture.h"
#include "tests/scripting/LuaTestState.h"

namespace orv::test {
namespace {

class ExtensionsScriptTest : public PackedGameFixture {
protected:
    void SetUp() override {
        PackedGameFixture::SetUp();
        RegisterBindings(lua.state.Bindings());
    }
    LuaTestState lua;
};

TEST_P(ExtensionsScriptTest, AHolderReleasesAScriptsLoaderWhenItsObjectIsDestroyed) {
    lua.Run(R"(
        holderObject = SceneObject.New("icon")
        ResManager.LoadAsset("ui/icons/hero/Hero_01.png", Texture2D, function(ok, asset, loader)
          heldLoader = loader
          ReleaseOnDestroy.Register(holderObject, loader)
          CacheNoClear.Register(holderObject.transform, loader)  -- the same loader again
        end)
        holder = holderObject:GetComponent(CacheNoClear)
    )");
    EXPECT_EQ(lua.Eval("holder.Count"), "1");
    EXPECT_EQ(lua.Eval("heldLoader.RefCount"), "0")
        << "the second registration gave its duplicate reference back";
    lua.Run("heldLoader:Retain(); Object.Destroy(holderObject)");
    EXPECT_EQ(lua.Eval("heldLoader.RefCount"), "1");
    ASSERT_TRUE(FramesUntil([&] { return lua.Eval("Object.IsNull(holder)") == "true"; }));
    EXPECT_EQ(lua.Eval("heldLoader.RefCount"), "0");
    EXPECT_TRUE(lua.errors.empty());
}

TEST_P(ExtensionsScriptTest, ObjectExtensionsConversionsAndJson) {
    lua.Run(R"(
        root = SceneObject.New("root")
        child = SceneObject.New("child")
        SceneObjectExt.SetParent(child, root)
        grandchild = SceneObject.New("deep")
        SceneObjectExt.SetParent(grandchild, child)
        SceneObjectExt.SetLocalPosition(child, 1, 2, 3)
        SceneObjectExt.X(child, 5)
        attached = SceneObjectExt.AttachComponent(grandchild, CacheNoClear)
        again = TransformExt.AttachComponent(grandchild.transform, "CacheNoClear")
        TransformExt.LookAt(root.transform, 1, 0, 0)
        decoded, why = JsonUtils.Decode('{"list": [1, 2.5, "x"], "ok": true}')
        bad, badWhy = JsonUtils.Decode('{"a": ')
        encoded = JsonUtils.Encode({name = "hero", levels = {1, 2, 3}, empty = {}})
        loop = {}; loop.self = loop
    )");
    EXPECT_EQ(lua.Eval("SceneObjectExt.GetChild(root, 0) == child"), "true");
    EXPECT_EQ(lua.Eval("SceneObjectExt.GetChild(root, 1)"), "nil");
    EXPECT_EQ(lua.Eval("SceneObjectExt.NodeByName(root, 'child/deep') == grandchild.transform"),
              "true");
    EXPECT_EQ(lua.Eval("SceneObjectExt.X(child) .. ',' .. SceneObjectExt.Y(child)"), "5,2");
    EXPECT_EQ(lua.Eval("attached == again and #SceneObjectExt.ComponentsByName(grandchild, "
                       "CacheNoClear)"),
              "1");
    EXPECT_EQ(lua.Eval("ComponentExt.ComponentByName(child.transform, 'deep', CacheNoClear) == "
                       "attached"),
              "true");
    EXPECT_EQ(lua.Eval("math.floor(root.transform.forward.x + 0.5)"), "1");

    EXPECT_EQ(lua.Eval("StringExt.ToInt32(' 42 ', 7)"), "42");
    EXPECT_EQ(lua.Eval("StringExt.ToInt32('12a', 7)"), "7");
    EXPECT_EQ(lua.Eval("StringExt.ToInt32(nil, 7)"), "7");
    EXPECT_EQ(lua.Eval("StringExt.ToInt64('2147483648', 7)"), "2147483648");
    EXPECT_EQ(lua.Eval("type(StringExt.ToInt64('9223372036854775807', 7))"), "string");
    EXPECT_EQ(lua.Eval("StringExt.ToInt64('9223372036854775807', 7)"), "9223372036854775807");

    EXPECT_EQ(lua.Eval("decoded.list[2] .. decoded.list[3] .. tostring(decoded.ok)"), "2.5xtrue");
    EXPECT_EQ(lua.Eval("bad == nil and badWhy ~= nil"), "true");
    EXPECT_EQ(lua.Eval("JsonUtils.Decode(JsonUtils.Encode(decoded)).list[1]"), "1");
    EXPECT_EQ(lua.Eval("JsonUtils.Decode(encoded).levels[3] .. JsonUtils.Decode(encoded).name"),
              "3hero");
    EXPECT_NE(std::string::npos, lua.Eval("encoded").find("\"empty\":{}"));
    EXPECT_TRUE(lua.errors.empty());
    EXPECT_NE(std::string::npos, lua.ErrorOf("JsonUtils.Encode(loop)").find("contains itself"));
    EXPECT_NE(std::string::npos, lua.ErrorOf("JsonUtils.Encode({f = print})").find("function"));
}

TEST_P(ExtensionsScriptTest, ShaderCacheAndAtlases) {
    lua.Run(R"(
        ResManager.PreloadShaders()
        sprites = ShaderCache.LoadShader("Sprites/Default")
        missing = ShaderCache.LoadShader("Game/Nowhere")
        atlases = SceneObject.New("atlases"):AddComponent(MulSpriteAtlas)
    )");
    EXPECT_EQ(lua.Eval("sprites.name"), "Sprites/Default");
    EXPECT_EQ(lua.Eval("missing"), "nil");
    EXPECT_EQ(lua.Eval("ShaderCache.Count"), "0") << "this game has no shader bundles";
    EXPECT_EQ(lua.Eval("atlases.atlasCount"), "0");
    EXPECT_EQ(
        lua.Eval("atlases:GetSprite('icon') == nil and atlases:GetSpriteAtlas('icon') == nil"),
        "true");
    EXPECT_TRUE(lua.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Directory, ExtensionsScriptTest,
                         ::testing::Values(PackageKind::Directory));

}  // namespace
}  // namespace orv::test
