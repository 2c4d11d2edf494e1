// Scripts build a small scene with the render classes and read back what a
// camera drew.

#include <gtest/gtest.h>

#include "engine/RenderSettings.h"
#include "engine/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/ReadPixels.h"
#include "engine/scene/Player.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

// Builds a small scene from Lua, advances one frame so that the camera draws it, and then checks
// the screen pixels both from C++ and from Lua. The script keeps material and leftRenderer as
// globals because later Eval calls read them by name; its local objects stay in the scene after
// the script ends. Screen, quality and render settings belong to the process, so the resolution is
// set before the player exists and the settings are reset at the end.
TEST(RenderBindingTest, ScriptsDrawMeshesAndSpritesWithMaterialsAndBlocks) {
    engine::Screen::SetResolution(64, 64, false);
    engine::Player player;
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    // Both quads start from the same red material, and the left one also gets a blue property
    // block, so their colours tell the two paths apart. The sampled columns are the quad centres
    // when the view spans two units over 64 pixels: (-0.5 + 1) * 32 = 16 and (0.5 + 1) * 32 = 48.
    lua.Run(R"(
        local camera = SceneObject.New("Camera"):AddComponent(Camera)
        camera.orthographic = true
        camera.orthographicSize = 1
        camera.clearFlags = CameraClearFlags.SolidColor
        camera.backgroundColor = { r = 0, g = 0, b = 0, a = 1 }
        camera.transform.position = { x = 0, y = 0, z = -5 }

        material = Material.New(Shader.Find("Unlit/Texture"))
        material:SetColor("_Color", { r = 1, g = 0, b = 0, a = 1 })
        local left = SceneObject.New("Left")
        left.transform.position = { x = -0.5, y = 0, z = 0 }
        left:AddComponent(MeshFilter).sharedMesh = Mesh.CreateQuad(0.8, 0.8)
        leftRenderer = left:AddComponent(MeshRenderer)
        leftRenderer.sharedMaterial = material
        local block = MaterialPropertyBlock.New()
        block:SetColor("_Color", { r = 0, g = 0, b = 1, a = 1 })
        leftRenderer:SetPropertyBlock(block)

        local right = SceneObject.New("Right")
        right.transform.position = { x = 0.5, y = 0, z = 0 }
        right:AddComponent(MeshFilter).sharedMesh = Mesh.CreateQuad(0.8, 0.8)
        right:AddComponent(MeshRenderer).sharedMaterial = Material.Copy(material)
    )");
    player.Frame(0.02f);
    // Copies a 1x1 rectangle of the screen at (x, y) into texel (0, 0) of a fresh texture, so a
    // frame must have been drawn before it is called.
    auto pixel = [](int x, int y) {
        engine::Texture2D one(1, 1);
        engine::ReadPixels(one, engine::Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), 0,
                           0);
        return one.GetPixel32(0, 0);
    };
    EXPECT_EQ(pixel(16, 32), engine::Color32(0, 0, 255, 255));
    // Red here shows that Material.Copy carried the colour over and that the block stayed with the
    // left renderer.
    EXPECT_EQ(pixel(48, 32), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(lua.Eval("leftRenderer.isVisible and leftRenderer:HasPropertyBlock()"), "true");
    // Reading material gives the renderer an instance of its own, which differs from the shared
    // one but keeps its shader.
    EXPECT_EQ(lua.Eval("leftRenderer.material ~= material and leftRenderer.material.shader == "
                       "Shader.Find('Unlit/Texture')"),
              "true");
    EXPECT_NE(lua.ErrorOf("Material.New(Shader.Find('Unlit/Texture')):SetColor(1)"), "");

    // The screen read back into a texture made by the script.
    EXPECT_EQ(lua.Eval("(function() local t = Texture2D.New(64, 64); "
                       "t:ReadPixels({x = 0, y = 0, width = 64, height = 64}, 0, 0); "
                       "local c = t:GetPixel(16, 32); return c.b == 1 and c.r == 0 end)()"),
              "true");
    // Level 99 is beyond the last level and reads back as 5, and the shadow distance set before
    // the level change stays at 40.
    lua.Run(R"(
        QualitySettings.shadowDistance = 40
        RenderSettings.fog = true
        QualitySettings.SetQualityLevel(99)
    )");
    EXPECT_EQ(lua.Eval("QualitySettings.shadowDistance .. ' ' .. tostring(RenderSettings.fog) .. "
                       "' ' .. QualitySettings.GetQualityLevel()"),
              "40 true 5");
    engine::QualitySettings::Reset();
    engine::RenderSettings::Reset();
    engine::Screen::Reset();
}

}  // namespace
}  // namespace orv
