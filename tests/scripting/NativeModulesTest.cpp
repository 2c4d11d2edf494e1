/*
 * Checks which native Lua modules a script can reach and that they work. The fixture sets up a
 * fresh state the way the tests need it: native modules opened, then the JSON modules and the
 * socket preloads registered. The tests then work from Lua through require and the package table,
 * except for the one that reads the list of opened modules from C++.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "scripting/runtime/NativeModules.h"
#include "tests/scripting/LuaTestState.h"
#include "tests/support/TempDir.h"

namespace orv {
namespace {

class NativeModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        lua_State* L = lua.state.L();
        OpenNativeModules(L);
        RegisterJsonModules(L);
        RegisterSocketPreloads(L);
    }
    test::LuaTestState lua;
};

TEST_F(NativeModulesTest, OrderKeepsPlacesForUnbuiltModules) {
    std::string names;
    for (const NativeModule& m : OpenedNativeModules()) {
        // A module with an open function is marked "+", one without is marked "-" but still
        // listed, so the string pins both the order and what is available. Each entry ends in a
        // space, hence the one at the end of the expected text.
        names += std::string(m.name) + (m.open ? "+ " : "- ");
    }
    EXPECT_EQ(names, "pb+ sproto.core+ protobuf.c+ lpeg+ socket.core+ lsqlite3+ ");
    EXPECT_TRUE(lua.errors.empty());
}

// A shared object in the working directory is never loaded: require finds
// native modules only in the framework's own table.
TEST_F(NativeModulesTest, RequireLoadsNoSharedObjectFromDisk) {
    test::TempDir dir;
    std::ofstream(dir / "orvfixture.so") << "not a library";
    // The working directory belongs to the whole process, so it is restored before any check can
    // fail.
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::string message = lua.ErrorOf("require('orvfixture')");
    std::filesystem::current_path(saved);
    EXPECT_NE(message.find("module 'orvfixture' not found"), std::string::npos) << message;
    // The error of require lists the places it searched, so the absence of ".so" shows that no
    // library path was tried.
    EXPECT_EQ(message.find(".so"), std::string::npos) << message;
    EXPECT_EQ(lua.Eval("package.cpath"), "");
    // Stock Lua 5.1 has four loaders, two of them for C libraries.
    EXPECT_EQ(lua.Eval("#package.loaders"), "2");
}

TEST_F(NativeModulesTest, CjsonEncodesAndDecodes) {
    lua.Run(
        "local cjson = require('cjson')\n"
        "local t = cjson.decode('{\"a\":[1,2,3],\"b\":\"x\"}')\n"
        "out = t.b .. #t.a .. cjson.encode({k = true})");
    // The parts are t.b = "x", the length 3 of t.a, and the encoded table.
    EXPECT_EQ(lua.Eval("out"), "x3{\"k\":true}");
    // The safe variant returns nil and a message instead of raising.
    EXPECT_EQ(lua.Eval("select('#', require('cjson.safe').decode('{bad'))"), "2");
    EXPECT_EQ(lua.Eval("require('cjson.safe').decode('{bad') == nil"), "true");
}

TEST_F(NativeModulesTest, LpegMatches) {
    lua.Run(
        "local lpeg = require('lpeg')\n"
        "local digits = lpeg.C(lpeg.R('09')^1)\n"
        "out = lpeg.match(lpeg.P('id=') * digits, 'id=1234;')");
    // C captures the digits alone, so match returns them without "id=", and the run stops at the
    // semicolon.
    EXPECT_EQ(lua.Eval("out"), "1234");
}

TEST_F(NativeModulesTest, SocketAndMimeCoresArePreloaded) {
    EXPECT_EQ(lua.Eval("type(package.preload['socket.core'])"), "function");
    EXPECT_EQ(lua.Eval("type(package.preload['mime.core'])"), "function");
    EXPECT_EQ(lua.Eval("type(require('socket.core').tcp)"), "function");
    // The inner parentheses keep just the first result of b64. Three input bytes make exactly four
    // characters, so there is no padding.
    EXPECT_EQ(lua.Eval("(require('mime.core').b64('orv'))"), "b3J2");
}

}  // namespace
}  // namespace orv
