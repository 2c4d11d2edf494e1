// The binding helpers from a script, over a game packed by the authoring tool.

#include <gtest/gtest.h>

#include "scripting/bindings/Bindings.h"
#include "tests/res/cache/ResCacheFixture.h"
#include "tests/scripting/LuaTestState.h"

namespace orv::test {
namespace {

// Drives the ResCache and ResManager bindings from Lua over a packed game and checks the widgets,
// preloads, downloads and reference counts that result. Each test starts its loads in one script,
// whose callbacks store their arguments in Lua globals, and then runs frames on the fixture's
// player until those globals are filled. The checks read the globals afterwards, so a name used in
// a callback must match the one polled for.
class ResCacheScriptTest : public ResCacheFixture {
protected:
    void SetUp() override {
        // The base fixture is set up before the bindings go into the Lua state, and a test body
        // runs only after both.
        ResCacheFixture::SetUp();
        RegisterBindings(lua.state.Bindings());
    }
    LuaTestState lua;
};

TEST_P(ResCacheScriptTest, BindsWidgetsAndPreloadsFromScripts) {
    // The callbacks copy loader.RefCount while they run, so the checks see the count at that
    // moment and not a later one. FindLoadingSprite is called right after the asynchronous
    // request, before a frame can finish the load and take the indicator away.
    lua.Run(R"(
        local go = SceneObject.New("icon")
        sprite = go:AddComponent(UISprite)
        ResCache.SetUISprite(sprite, "ui/atlas/Common.prefab", "star")
        texture = SceneObject.New("face"):AddComponent(UITexture)
        texture.width = 101
        texture.height = 51
        ResCache.SetUITextureAsync(texture, "ui/tex/face.png", function(ok, tex, loader)
          bound = {ok = ok, name = tex and tex.name, refs = loader.RefCount}
        end, true, 0, 3, 0, 1)
        local indicator = ResCache.FindLoadingSprite(texture)
        indicatorName = indicator and indicator.name
        hero = ResCache.AddSceneObject(go, "prefabs/Hero.prefab")
        ResCache.PreloadAsset("text/notes.txt", TextAsset, function(ok, asset, loader)
          preloaded = {ok = ok, refs = loader.RefCount}
        end)
        white = ResCache.LoadDefaultAsset("DefaultRes/white", Texture2D)
    )");
    // This has to be an assertion, since the expressions below index bound and preloaded and would
    // fail on nil.
    ASSERT_TRUE(lua.FramesUntil(_player, "bound ~= nil and preloaded ~= nil"));
    EXPECT_EQ(lua.Eval("sprite.spriteName .. ' ' .. tostring(sprite.atlas ~= nil)"), "star true");
    EXPECT_EQ(lua.Eval("indicatorName"), "loading_sprite");
    // The indicator lasts only as long as the load: the same call that found loading_sprite
    // earlier now gives nil.
    EXPECT_EQ(lua.Eval("ResCache.FindLoadingSprite(texture)"), "nil");
    // In Lua, concatenation binds tighter than "and", so this yields "face 1" on success and false
    // otherwise.
    EXPECT_EQ(lua.Eval("bound.ok and bound.name .. ' ' .. bound.refs"), "face 1");
    EXPECT_EQ(lua.Eval("hero.transform.parent == sprite.transform"), "true");
    EXPECT_EQ(lua.Eval("preloaded.ok and preloaded.refs"), "1");
    EXPECT_EQ(lua.Eval("white ~= nil"), "true");
    EXPECT_EQ(lua.Eval("ResCache.AddChild(nil, nil)"), "nil");
    EXPECT_TRUE(lua.errors.empty());
}

TEST_P(ResCacheScriptTest, GroupPreloadsAndDownloadsFromScripts) {
    // A group preload reports once for the whole list, so its callback gets a result but neither
    // an object nor a loader. The name "icons" is the handle by which the group is released later.
    lua.Run(R"(
        ResCache.PreloadAssets("icons", {"ui/tex/face.png", "ui/atlas/Common.prefab"},
          function(ok, obj, loader) group = {ok = ok, obj = obj, loader = loader} end)
        ResManager.PreloadABsAsync(function(ok) configured = ok end)
        ResCache.DownloadAssets("none", {"ui/tex/face.png"}, function(status, url)
          downloaded = {status = status, url = url}
        end, function(p) progress = p end)
    )");
    ASSERT_TRUE(
        lua.FramesUntil(_player, "group ~= nil and configured ~= nil and downloaded ~= nil"));
    EXPECT_EQ(lua.Eval("group.ok and group.obj == nil and group.loader == nil"), "true");
    EXPECT_EQ(lua.Eval("configured"), "true") << "nothing configured loads fine";
    EXPECT_EQ(lua.Eval("downloaded.status == DownloadStatus.Success and downloaded.url"), "");
    // The callback overwrites progress at each report, so 1 is the last value reported.
    EXPECT_EQ(lua.Eval("progress"), "1");
    // Looks the bundle loader up in the cache to see what the group holds. Its count of 1 belongs
    // to the "icons" preload and falls to 0 when ReleasePreload gives that group back.
    auto tex = AbstractLoader::GetCacheLoader<AssetBundleLoader>("ui/tex.bytes",
                                                                 engine::AssetBundle::StaticType());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->RefCount(), 1);
    lua.Run(R"(ResCache.ReleasePreload("icons"); ResCache.CancelDownload("none"))");
    EXPECT_EQ(tex->RefCount(), 0);
    EXPECT_TRUE(lua.errors.empty());
}

// Parameterized tests run only for the values listed in an instantiation, here the zip package.
INSTANTIATE_TEST_SUITE_P(Packages, ResCacheScriptTest, testing::Values(PackageKind::Zip), KindName);

}  // namespace
}  // namespace orv::test
