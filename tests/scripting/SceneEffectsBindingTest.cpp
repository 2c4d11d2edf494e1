// Scripts set up the scene effects: a post-processing profile with an
// exposure the tween eases, a radial blur, a water surface and a shadow
// camera, all reached through their bound classes.

#include <gtest/gtest.h>

#include "engine/Screen.h"
#include "engine/scene/Player.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

TEST(SceneEffectsBindingTest, ScriptsDriveTheEffectsThroughTheirClasses) {
    engine::Screen::SetResolution(64, 64, false);
    engine::Player player;
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    lua.Run(R"(
        local object = SceneObject.New("Camera")
        camera = object:AddComponent(Camera)
        volume = object:AddComponent(PostProcessVolume)
        profile = PostProcessProfile.New()
        profile:AddStencilExposure()
        volume.sharedProfile = profile
        tween = object:AddComponent(ExposureTween)
        blur = object:AddComponent(RadialBlurEffect)
        blur.downSample = 2
        blur.center = { x = 0.5, y = 0.5 }

        local pool = SceneObject.New("Water")
        water = pool:AddComponent(WaterReflection)
        water.reflectDir = ReflDirection.Z
        water.textureSize = 16
    )");
    player.Frame(0.02f);
    lua.Run("tween:SetEaseEnabled(1)");
    player.Frame(0.02f);
    EXPECT_EQ(lua.Eval("string.format('%.2f', profile.exposure)"), "0.13");
    EXPECT_EQ(lua.Eval("tostring(volume.enabled and volume.sharedProfile == profile)"), "true");
    EXPECT_EQ(lua.Eval("blur.downSample .. ' ' .. blur.center.x .. ' ' .. water.reflectDir"),
              "2 0.5 2");
    EXPECT_EQ(lua.Eval("tostring(blur.material ~= nil and profile.hasStencilExposure and "
                       "not profile.hasDepthOfField)"),
              "true");
    engine::Screen::Reset();
}

}  // namespace
}  // namespace orv
