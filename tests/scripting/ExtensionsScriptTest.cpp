// Loader holders, the shader cache and multi-atlases from scripts, over a
// packed game (the helpers without assets are in tests/lua/object_helpers.lua).

#include <gtest/gtest.h>

#include "scripting/bindings/Bindings.h"
#include "tests/res/ResManagerTestFixture.h"
#include "tests/scripting/LuaTestState.h"

namespace orv::test {
namespace {

class ExtensionsScriptTest : public PackedGameFixture {
protected:
    // The base fixture sets up the packed game first; the bindings are added to the Lua state
    // after that.
    void SetUp() override {
        PackedGameFixture::SetUp();
        RegisterBindings(lua.state.Bindings());
    }
    LuaTestState lua;
};

TEST_P(ExtensionsScriptTest, AHolderReleasesAScriptsLoaderWhenItsObjectIsDestroyed) {
    // No frame is played before `holder` is read, so the load has to call back before the chunk
    // goes on. The two Register calls go through different classes, one with the object and one
    // with its transform, yet must end in the same CacheNoClear component with a single entry.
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
    // The extra Retain lifts the count from 0 to 1, which gives the holder a reference to drop.
    // Object.Destroy takes effect later, so the count is still 1 straight after it and falls to 0
    // once frames have run and the holder is gone.
    lua.Run("heldLoader:Retain(); Object.Destroy(holderObject)");
    EXPECT_EQ(lua.Eval("heldLoader.RefCount"), "1");
    ASSERT_TRUE(FramesUntil([&] { return lua.Eval("Object.IsNull(holder)") == "true"; }));
    EXPECT_EQ(lua.Eval("heldLoader.RefCount"), "0");
    EXPECT_TRUE(lua.errors.empty());
}

// A lookup that finds nothing, whether a shader, a sprite or an atlas, gives scripts nil and logs
// no error.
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

// One package kind is enough for these tests, so the parameterized fixture runs with directory
// packages alone.
INSTANTIATE_TEST_SUITE_P(Directory, ExtensionsScriptTest,
                         ::testing::Values(PackageKind::Directory));

}  // namespace
}  // namespace orv::test
