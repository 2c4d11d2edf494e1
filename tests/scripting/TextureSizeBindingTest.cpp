// Scripts that ask for a texture or render target the device cannot make
// get a Lua error before anything is allocated.

#include <gtest/gtest.h>

#include "engine/Screen.h"
#include "engine/scene/Player.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

// Runs each refused call as its own Lua chunk and looks for two parts in the error: the row's own
// fragment, which shows the size as the script gave it, and the range text that the rows share.
// Sizes at the limit follow, so both sides of the boundary are covered.
TEST(TextureSizeBindingTest, SizesOutsideTheDevicesRangeAreRefused) {
    engine::Screen::SetResolution(64, 64, false);
    engine::Player player;
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    struct Case {
        const char* chunk;
        const char* message;
    };
    // A side fails by being above 8192, zero or negative, and one bad side is enough, as in
    // 8193x16. The two CameraCapture rows differ in where the bad size sits: in the output size
    // for the first, in the zero-width rectangle for the second, reported as 0x4.
    const Case cases[] = {
        {"RenderTexture.New(16384, 16384, 24)", "RenderTexture.New: 16384x16384"},
        {"RenderTexture.New(8193, 16)", "8193x16 is not a texture size the device makes"},
        {"RenderTexture.New(0, 16)", "0x16"},
        {"RenderTexture.GetTemporary(16, -4)", "RenderTexture.GetTemporary: 16x-4"},
        {"Texture2D.New(9000, 9000)", "Texture2D.New: 9000x9000"},
        {"OrvUtils.CreateTexture2D(1, 0)", "1x0"},
        {"OrvUtils.CreateTexture2D(8200, 8, TextureFormat.RGB24, false)", "8200x8"},
        {"OrvUtils.CameraCapture({}, {x = 0, y = 0, width = 4, height = 4}, 20000, 4)", "20000x4"},
        {"OrvUtils.CameraCapture({}, {x = 0, y = 0, width = 0, height = 4}, 4, 4)", "0x4"},
        {"Screen.SetResolution(100000, 100000, false)", "Screen.SetResolution: 100000x100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string error = lua.ErrorOf(c.chunk);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("each side 1 to 8192"), std::string::npos) << error;
    }
    // The refused SetResolution must leave the 64 set at the top in place.
    EXPECT_EQ(engine::Screen::width, 64);

    // The largest side itself is made.
    EXPECT_EQ(lua.Eval("RenderTexture.New(8192, 2).width"), "8192");
    EXPECT_EQ(lua.Eval("Texture2D.New(2, 8192).height"), "8192");
    lua.Run("local t = RenderTexture.GetTemporary(8, 8) RenderTexture.ReleaseTemporary(t)");
}

}  // namespace
}  // namespace orv
