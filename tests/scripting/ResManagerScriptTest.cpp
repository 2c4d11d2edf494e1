// Asset loads from a script, over a game packed by the authoring tool.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Application.h"
#include "res/ResModule.h"
#include "scripting/bindings/Bindings.h"
#include "tests/res/ResManagerTestFixture.h"
#include "tests/scripting/LuaTestState.h"

namespace orv::test {
namespace {

// Loads assets from Lua through ResManager over a packed game and follows the loaders' reference
// counts. Scripts start the loads and store what the callbacks receive in globals; the C++ side
// then runs frames until a Lua condition on those globals becomes true. A loader handed to a
// callback carries a reference that the script has to give back, and both tests check the counts
// as they change.
class ResManagerScriptTest : public PackedGameFixture {
protected:
    void SetUp() override {
        PackedGameFixture::SetUp();
        RegisterBindings(lua.state.Bindings());
    }
    LuaTestState lua;
};

TEST_P(ResManagerScriptTest, LoadsAnAssetAsynchronouslyWithATypeTable) {
    // The type may be given as the bound class table or as its name in a string, and each form is
    // used once. The table missing exists before its load starts because the polling expression
    // indexes missing.ok and would raise an error on nil.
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
    // The asset's name is the file name in lower case without its extension: Hero_01.png becomes
    // hero_01.
    EXPECT_EQ(lua.Eval("result.name"), "hero_01");
    EXPECT_EQ(lua.Eval("result.refs"), "1");
    // The callback left one reference with the script, so a single Release takes the count from 1
    // to 0.
    lua.Run("heldLoader:Release()");
    EXPECT_EQ(lua.Eval("heldLoader.RefCount"), "0");
    ASSERT_TRUE(FramesUntil([&] { return lua.Eval("missing.ok ~= nil") == "true"; }));
    EXPECT_EQ(lua.Eval("missing.ok"), "false");
    // A failed load still calls back, with false and with nil for both the asset and the loader.
    EXPECT_EQ(lua.Eval("missing.asset == nil and missing.loader == nil"), "true");
    EXPECT_EQ(lua.Eval("ResManager.LoadAsset('ui/icons/hero/Hero_02.png', Texture2D).name"),
              "hero_02");
    EXPECT_TRUE(lua.errors.empty());
}

// All-assets loads come as Lua arrays; a bundle tried is not kept; a
// dependency record gives its reference back once; per-resource progress
// and the priority tool are reachable.
TEST_P(ResManagerScriptTest, AllAssetsTryLoadDependenciesAndProgressFromScripts) {
    std::filesystem::create_directories(engine::Application::dataPath + "/RecycleBin");
    // Loads the same resource by each route so that the counts can be compared afterwards.
    // ResPriority receives JSON text, a list holding one list of paths, which here comes out as
    // [["ui/icons/hero/Hero_01.png"]].
    lua.Run(R"(
        local hero = "ui/icons/hero/Hero_01.png"
        all = ResManager.LoadAllAssets(hero, Texture2D)
        none = ResManager.LoadAllAssets("ui/none.png", Texture2D)
        ResManager.LoadAllAssets(hero, Texture2D, function(ok, assets, loader)
          sync = {ok = ok, n = #assets, loader = loader}
        end)
        ResManager.LoadAllAssetsAsync(hero, Texture2D, function(ok, assets, loader)
          async = {ok = ok, n = #assets, loader = loader}
        end)
        ResManager.TryLoadAsset(hero, function(ok, asset, loader) tried = {ok = ok, asset = asset} end)
        progress = {}
        ResManager.AddDownloadProgressCallback("k", function(key, p) progress[#progress + 1] = key .. p end)
        wrote = ResManager.ResPriority('[["' .. hero .. '"]]', "priority.lua")
    )");
    ASSERT_TRUE(FramesUntil([&] { return lua.Eval("async ~= nil and tried ~= nil") == "true"; }));
    // A missing resource gives nil and not an empty array, so a script has to test the result
    // before taking its length.
    EXPECT_EQ(lua.Eval("#all .. ' ' .. all[1].name .. ' ' .. tostring(none)"), "2 hero_01 nil");
    EXPECT_EQ(lua.Eval("sync.ok and async.ok and sync.n == 2 and async.n == 2"), "true");
    // The three LoadAllAssets calls that found the resource share one loader and add a reference
    // each, making 3; TryLoadAsset adds none.
    EXPECT_EQ(lua.Eval("sync.loader == async.loader and sync.loader.RefCount"), "3");
    EXPECT_EQ(lua.Eval("tried.ok and tried.asset == nil"), "true");
    EXPECT_EQ(lua.Eval("wrote"), "true");

    // Gives the same dependency record back three times, twice directly and once through the
    // loader. Only the first counts, so the loader goes from 3 to 2, and the spent record then
    // reports IsSuccess as false.
    lua.Run(R"(
        dep = sync.loader:ToDependency()
        dep:Release()
        dep:Release()
        sync.loader:ReleaseDependency(dep)
    )");
    EXPECT_EQ(lua.Eval("sync.loader.RefCount .. ' ' .. tostring(dep.IsSuccess)"), "2 false");

    // Progress is reported by hand from C++. The first report reaches the script as "k0.5"; the
    // second comes after the callback was removed, so the list keeps one entry.
    ResModule::Instance()->OnDownloadProgress("k", 0.5f);
    lua.Run("ResManager.DelDownloadProgressCallback('k')");
    ResModule::Instance()->OnDownloadProgress("k", 1.0f);
    EXPECT_EQ(lua.Eval("table.concat(progress, ',')"), "k0.5");
    EXPECT_TRUE(lua.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Directory, ResManagerScriptTest,
                         ::testing::Values(PackageKind::Directory));

}  // namespace
}  // namespace orv::test
