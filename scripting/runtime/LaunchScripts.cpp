/*
 * Writes the boolean globals that tell scripts their platform, and swaps the global print for a C
 * function that sends its text to the engine console. The two entry points do not depend on each
 * other and may run in either order. Nothing is kept on the C++ side, so each Lua state needs its
 * own calls.
 */
#include "scripting/runtime/LaunchScripts.h"

#include <string>

#include "engine/Console.h"

namespace orv {

namespace {

void SetBool(lua_State* L, const char* name, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    lua_setglobal(L, name);
}

int ConsolePrint(lua_State* L) {
    int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    // The function is read from the globals on each call, so a script's replacement is honoured.
    // It is kept at an absolute index because the buffer may hold pieces of text above it on the
    // stack.
    int tostring = count + 1;
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) {
            return luaL_error(L, "'tostring' must return a string to 'print'");
        }
        if (i > 1) {
            luaL_addchar(&buffer, '\t');
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    std::size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    engine::Console::Log(std::string_view(text, size));
    return 0;
}

}  // namespace

void SetLaunchGlobals(lua_State* L, engine::RuntimePlatform platform) {
    using engine::RuntimePlatform;
    // Linux has no flag of its own: LinuxEditor sets ORV_EDITOR and leaves ORV_EDITOR_WIN and
    // ORV_EDITOR_OSX false.
    bool editor = platform == RuntimePlatform::WindowsEditor ||
                  platform == RuntimePlatform::OSXEditor ||
                  platform == RuntimePlatform::LinuxEditor;
    SetBool(L, "ORV_EDITOR", editor);
    SetBool(L, "ORV_EDITOR_WIN", platform == RuntimePlatform::WindowsEditor);
    SetBool(L, "ORV_EDITOR_OSX", platform == RuntimePlatform::OSXEditor);
    SetBool(L, "ORV_STANDALONE",
            platform == RuntimePlatform::WindowsPlayer || platform == RuntimePlatform::OSXPlayer ||
                platform == RuntimePlatform::LinuxPlayer);
    SetBool(L, "ORV_IOS", platform == RuntimePlatform::IPhonePlayer);
    SetBool(L, "ORV_ANDROID", platform == RuntimePlatform::Android);
    SetBool(L, "ORV_DEBUG", false);
    SetBool(L, "ORV_BUNDLE", false);
    SetBool(L, "IS_CLIENT", true);
    SetBool(L, "ORV_TEST", false);
}

void InstallConsolePrint(lua_State* L) {
    lua_pushcfunction(L, ConsolePrint);
    lua_setglobal(L, "print");
}

}  // namespace orv
