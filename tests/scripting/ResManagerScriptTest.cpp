// Asset loads from a script, over a game packed by the authoring tool.

#include <gtest/gtest.h>

#include "res/ResModule.h"
#include "scripting/bindings/Bindings.h"
#include "tests/res/ResManagerTestFixture.h"
#include "tests/scripting/LuaTestState.h"

namespace orv::test {
namespace {

class ResManagerScriptTest : public PackedGameFixture {
protected:
    void SetUp() override {
        PackedGameFixture::SetUp();
        RegisterBindings(lua.state.Bindings());
    }
    LuaTestState lua;
};

TEST_P(ResManagerScriptTest, LoadsAnAssetAsynchronouslyWithATypeTable) {
    lua.Run(R"(
        ResManager.LoadAssetAsync("ui/icons/hero/Hero_01.png", Texture2D, function(ok, asset, loader)
          result = {ok = ok, name = asset and asset.name, refs = loader and loader.RefCount}
          heldLoader = loader
        end)
        missing = {}
        ResManager.LoadAssetAsync("ui/none.png", "Texture2D", function(ok, asset, loader)
          missing = {ok = ok, asset = asset, loader = loader}
        end)
    )");
    ASSERT_TRUE(FramesUntil([&] { return lua.Eval("result ~= nil") == "true"; }));
    EXPECT_EQ(lua.Eval("result.ok"), "true");
    EXPECT_EQ(lua.Eval("result.name"), "hero_01");
    EXPECT_EQ(lua.Eval("result.refs"), "1");
    lua.Run("heldLoader:Release()");
    EXPECT_EQ(lua.Eval("heldLoader.RefCount"), "0");
    ASSERT_TRUE(FramesUntil([&] { return lua.Eval("missing.ok ~= nil") == "true"; }));
    EXPECT_EQ(lua.Eval("missing.ok"), "false");
    EXPECT_EQ(lua.Eval("missing.asset == nil and missing.loader == nil"), "true");
    EXPECT_EQ(lua.Eval("ResManager.LoadAsset('ui/icons/hero/Hero_02.png', Texture2D).name"),
              "hero_02");
    EXPECT_TRUE(lua.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Directory, ResManagerScriptTest,
                         ::testing::Values(PackageKind::Directory));

}  // namespace
}  // namespace orv::test
