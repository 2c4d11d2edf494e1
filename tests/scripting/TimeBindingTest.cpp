// Scripts read the frame's clocks and set the cap on one frame's game time.

#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/scene/Player.h"
#include "scripting/bindings/Bindings.h"
#include "tests/scripting/LuaTestState.h"

namespace orv {
namespace {

// Feeds 0.9 s frames to the player and compares the clocks Lua sees. With the starting cap of 1/3
// s, deltaTime is cut to 1/3 while unscaledDeltaTime keeps 0.9; once the script raises the cap to
// 1, the same frame passes through whole.
TEST(TimeBindingTest, ScriptsRaiseTheCapOnOneFramesGameTimeAndBadCapsAreRefused) {
    engine::Player player;
    test::LuaTestState lua;
    RegisterBindings(lua.state.Bindings());
    EXPECT_EQ(lua.Eval("math.abs(Time.maximumDeltaTime - 1/3) < 1e-6"), "true");
    player.Frame(0.9f);
    EXPECT_EQ(lua.Eval("math.abs(Time.deltaTime - 1/3) < 1e-6"), "true");
    EXPECT_EQ(lua.Eval("math.abs(Time.unscaledDeltaTime - 0.9) < 1e-6"), "true");

    lua.Run("Time.maximumDeltaTime = 1");
    player.Frame(0.9f);
    EXPECT_EQ(lua.Eval("math.abs(Time.deltaTime - 0.9) < 1e-6"), "true");

    // 0/0 is NaN in Lua, which compares false with any number, so a plain "<= 0" test would let it
    // through; the setter has to refuse it too.
    for (const char* bad : {"0", "-1", "0/0"}) {
        EXPECT_NE(lua.ErrorOf(std::string("Time.maximumDeltaTime = ") + bad)
                      .find("Time.maximumDeltaTime must be above 0"),
                  std::string::npos)
            << bad;
    }
    // A refused value leaves the last good cap in force.
    EXPECT_EQ(lua.Eval("Time.maximumDeltaTime"), "1");
}

}  // namespace
}  // namespace orv
