// Scripts load and unload a scene from a bundle with SceneUtils, and light
// an object with scene data.

#include <gtest/gtest.h>

#include "engine/RenderSettings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "render/scene/SceneAssets.h"
#include "render/scene/SceneData.h"
#include "render/scene/SceneUtils.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

// Loads a scene additively from a bundle built in memory, unloads it again, and then applies scene
// data from the same bundle to a renderer. The loads and unloads are requested by script and
// complete in player.Frame, so each request is followed by a frame before its events are checked.
// Render settings, SceneUtils and the loaded bundles are shared by the process, so the test resets
// state at both ends.
TEST(SceneBindingTest, ScriptsLoadUnloadAndLightScenes) {
    // The scene asset types are registered before a bundle with entries of those types is loaded.
    render::RegisterSceneAssets();
    engine::Player player;
    engine::RenderSettings::Reset();
    render::SceneUtils::Reset();
    engine::BundleWriter writer;
    writer.Add("town", "SceneAsset",
               std::string_view(R"({"name": "Town", "roots": [{"name": "Inn"}]})"));
    // The four numbers of LightmapOffsetScale are read as x, y, z and w, so z is the 0.5 that is
    // checked further down.
    writer.Add(
        "night", "SceneData",
        std::string_view(R"({"Fog": true, "RendererRefs": [{"RendererIndex": 0,)"
                         R"( "LightmapIndex": 4, "LightmapOffsetScale": [1, 1, 0.5, 0]}]})"));
    engine::Ref<engine::AssetBundle> bundle =
        engine::AssetBundle::LoadFromMemory(writer.Build(), "scenes/town.bytes");
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    lua.Run(R"(
        events = {}
        op = SceneUtils.LoadScene("town", LoadSceneMode.Additive, function(scene, mode)
            events[#events + 1] = "loaded " .. scene.name .. " " .. mode
        end)
        slice = QualitySettings.asyncUploadTimeSlice
    )");
    // The upload time slice reads 8 while the load is pending and 2 once it has finished, which is
    // why the script records it straight after LoadScene.
    EXPECT_EQ(lua.Eval("slice"), "8");
    EXPECT_EQ(lua.Eval("op.isDone"), "false");
    player.Frame(0.02f);
    EXPECT_EQ(lua.Eval("op.isDone and op.succeeded and op.scene.name"), "Town");
    // The trailing 1 is the numeric value of LoadSceneMode.Additive, since enum values reach the
    // script as numbers.
    EXPECT_EQ(lua.Eval("events[1]"), "loaded Town 1");
    EXPECT_EQ(lua.Eval("QualitySettings.asyncUploadTimeSlice"), "2");
    // An additive load keeps the scene that was already there, so the count becomes 2.
    EXPECT_EQ(lua.Eval("SceneUtils.GetSceneCount() == 2 and SceneUtils.HasLoadedScene('Town')"),
              "true");
    // GetSceneAt counts from 0 as in C++, while the returned roots are a Lua array that starts at
    // 1.
    EXPECT_EQ(lua.Eval("SceneManager.GetSceneAt(1):GetRootSceneObjects()[1].name"), "Inn");

    // town is kept across the unload to show that a script's handle to an unloaded scene turns
    // null, while a lookup by name gives nil.
    lua.Run(R"(
        town = SceneUtils.GetSceneByName("Town")
        SceneUtils.UnloadScene("Town", function(scene) events[#events + 1] = "unloaded " .. scene.name end)
    )");
    player.Frame(0.02f);
    EXPECT_EQ(lua.Eval("events[2]"), "unloaded Town");
    EXPECT_EQ(lua.Eval("Object.IsNull(town) and SceneUtils.GetSceneByName('Town') == nil"), "true");

    // Scene data from the bundle, applied by a LightmapBehaviour.
    lua.Run(R"(
        local piece = SceneObject.New("Piece")
        renderer = piece:AddComponent(MeshRenderer)
        lighting = piece:AddComponent(LightmapBehaviour)
    )");
    auto* data = bundle->LoadAsset<render::SceneData>("night");
    ASSERT_NE(nullptr, data);
    // The function is global because CallGlobal finds it by name; the C++ pointer then arrives in
    // Lua as its argument.
    lua.Run(R"(
        function apply(data)
            lighting:SetupLightmap(data)
            lighting:ChangeLightmap()
        end
    )");
    ASSERT_TRUE(lua.state.CallGlobal("apply", data));
    // The "and" returns the index only if the data turned the fog on. The index reads 0 although
    // the data names lightmap 4, and the scene holds no lightmaps.
    EXPECT_EQ(lua.Eval("RenderSettings.fog and renderer.lightmapIndex"), "0");
    EXPECT_EQ(lua.Eval("lighting.RendererRefs[1].LightmapOffsetScale.z"), "0.5");
    EXPECT_EQ(lua.Eval("lighting:GetSceneLightmapNum()"), "0");
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::RenderSettings::Reset();
    render::SceneUtils::Reset();
}

}  // namespace
}  // namespace orv
