// Scripts set up the scene effects: a post-processing profile with an
// exposure the tween eases, a radial blur, a water surface and a shadow
// camera, all reached through their bound classes.

#include <gtest/gtest.h>

#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Player.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

// Sets up scene effects from Lua and checks, after a few frames, both the values the scripts read
// back and the depth textures the cameras hold. Effects are components on a camera's object and
// take their settings from a shared profile, so a change to the profile shows up in the next
// player.Frame. Both tests set a small screen size before creating the player and reset it at the
// end.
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
    // Easing is switched on only after a first frame has run, so the exposure checked below comes
    // from a single eased step of 0.02 seconds. It is compared at two decimals, which hides small
    // float differences.
    lua.Run("tween:SetEaseEnabled(1)");
    player.Frame(0.02f);
    EXPECT_EQ(lua.Eval("string.format('%.2f', profile.exposure)"), "0.13");
    EXPECT_EQ(lua.Eval("tostring(volume.enabled and volume.sharedProfile == profile)"), "true");
    // ReflDirection.Z reads back as the number 2, which is the last figure in the expected text.
    EXPECT_EQ(lua.Eval("blur.downSample .. ' ' .. blur.center.x .. ' ' .. water.reflectDir"),
              "2 0.5 2");
    // The script never assigned a blur material, so the effect made its own. The profile reports
    // only the effect that was added to it.
    EXPECT_EQ(lua.Eval("tostring(blur.material ~= nil and profile.hasStencilExposure and "
                       "not profile.hasDepthOfField)"),
              "true");
    engine::Screen::Reset();
}

// What the battle capture does: a depth of field on one camera, a depth map
// asked for on another; both cameras then have their depth.
TEST(SceneEffectsBindingTest, ScriptsTurnOnTheDepthOfFieldAndDepthMaps) {
    engine::Screen::SetResolution(64, 64, false);
    engine::Player player;
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    // The checks below take cameras[0] as lens and cameras[1] as plain; plain gets depth 1 while
    // lens keeps its default.
    lua.Run(R"(
        local object = SceneObject.New("Lens")
        lens = object:AddComponent(Camera)
        local volume = object:AddComponent(PostProcessVolume)
        profile = PostProcessProfile.New()
        profile:AddDepthOfField()
        profile.focusDistance = 4
        profile.aperture = 1.4
        profile.focalLength = 85
        volume.sharedProfile = profile

        local other = SceneObject.New("Depth")
        plain = other:AddComponent(Camera)
        plain.depth = 1
        other:AddComponent(EnableDepthMap)
    )");
    player.Frame(0.02f);
    // EnableDepthMap changes the mode of its camera to 1. The depth of field leaves the mode of
    // lens at 0, so a script cannot tell from the mode alone whether a camera has a depth texture.
    EXPECT_EQ(lua.Eval("tostring(profile.depthOfFieldEnabled) .. ' ' .. profile.focusDistance .. "
                       "' ' .. plain.depthTextureMode .. ' ' .. lens.depthTextureMode"),
              "true 4 1 0");
    const auto cameras = engine::Camera::allCameras();
    // The size is asserted because the lines below index both cameras.
    ASSERT_EQ(2u, cameras.size());
    EXPECT_NE(nullptr, cameras[0]->depthTexture()) << "the depth of field asks for it";
    EXPECT_NE(nullptr, cameras[1]->depthTexture());

    // Switching the effect off takes a frame to show. The camera pointers fetched earlier can be
    // used again because neither camera was destroyed in between.
    lua.Run("profile.depthOfFieldEnabled = false");
    player.Frame(0.02f);
    EXPECT_EQ(nullptr, cameras[0]->depthTexture());
    engine::Screen::Reset();
}

}  // namespace
}  // namespace orv
