/*
 * Turns script names into bytes and Lua chunks. Search tries the patterns in the order they were
 * added and LoadScript reads the winner; ReadScript, DoFile and the require searcher all build on
 * that one read, so they share its search rules. Install gives Lua a bare pointer to the loader,
 * so patterns added afterwards still count for later require calls.
 */
#include "scripting/runtime/LuaScriptLoader.h"

#include <algorithm>

#include "core/log/OrvLog.h"
#include "engine/package/FileRead.h"
#include "platform/package/ApkUtils.h"
#include "res/ResModule.h"
#include "scripting/bind/StateCore.h"

namespace orv {

namespace {

std::string_view WithoutLuaExtension(std::string_view name) {
    constexpr std::string_view ext = ".lua";
    if (name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext) {
        name.remove_suffix(ext.size());
    }
    return name;
}

// package.loaders[2]: function(module) -> chunk | message.
int Searcher(lua_State* L) {
    auto* loader = static_cast<const LuaScriptLoader*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string name = luaL_checkstring(L, 1);
    // Only require translates dots: "orv.profiler" searches for orv/profiler, and "main.lua" would
    // become main/lua. DoFile, ReadScript and FindScript take names with slashes.
    std::replace(name.begin(), name.end(), '.', '/');
    int status = 0;
    // C++ objects die before any Lua error can be raised below.
    {
        std::optional<LuaScriptLoader::Script> script = loader->LoadScript(name);
        if (!script) {
            // Returning a string lets require go on to its next loader; the text joins the final
            // error if none succeeds.
            lua_pushfstring(L, "\n\tno script '%s' on the search paths", name.c_str());
            return 1;
        }
        std::string chunkName = "@" + script->path;
        status = luaL_loadbuffer(L, reinterpret_cast<const char*>(script->bytes.data()),
                                 script->bytes.size(), chunkName.c_str());
    }
    // A script that was found but does not compile raises its message here, so require stops
    // instead of trying further loaders.
    if (status != 0) {
        return lua_error(L);
    }
    return 1;
}

}  // namespace

void LuaScriptLoader::AddSearchPath(std::string_view directory) {
    std::string pattern(directory);
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    // "src", "src/" and "src\" all end up as "src/?.lua", so the duplicate test below sees them as
    // one. An empty directory gives "/?.lua".
    if (pattern.empty() || pattern.back() != '/') {
        pattern += '/';
    }
    pattern += "?.lua";
    if (std::find(_patterns.begin(), _patterns.end(), pattern) == _patterns.end()) {
        _patterns.push_back(std::move(pattern));
    }
}

std::optional<LuaScriptLoader::Found> LuaScriptLoader::Search(std::string_view name) const {
    name = WithoutLuaExtension(name);
    for (const std::string& pattern : _patterns) {
        std::string candidate = pattern;
        // AddSearchPath puts a '?' in every pattern, so find cannot fail: "src/?.lua" with
        // "orv/base" gives "src/orv/base.lua".
        candidate.replace(candidate.find('?'), 1, name);
        if (std::optional<ResInfo> info = ResModule::GetResInfo(candidate, false, true)) {
            if (info->PathType == PathType::InData) {
                return Found{candidate, info->Url, true};
            }
            if (info->PathType == PathType::InApp) {
                return Found{candidate, info->Url, false};
            }
        }
    }
    OrvLog::Error("LuaFileUtils", "Can't find lua file [{0}].", std::string(name));
    return std::nullopt;
}

std::optional<LuaScriptLoader::Script> LuaScriptLoader::LoadScript(std::string_view name) const {
    std::optional<Found> found = Search(name);
    if (!found) {
        return std::nullopt;
    }
    Script script{found->path, {}};
    // Data files are read from the location the index gave, packaged ones by their candidate path.
    // A failed data read yields empty bytes rather than nullopt, so nullopt means only that the
    // search found nothing.
    if (found->inData) {
        script.bytes = engine::ReadWholeFile(found->location).value_or(engine::Bytes());
    } else {
        script.bytes = ApkUtils::GetFileContent(found->path, true);
    }
    return script;
}

std::optional<engine::Bytes> LuaScriptLoader::ReadScript(std::string_view name) const {
    std::optional<Script> script = LoadScript(name);
    if (!script) {
        return std::nullopt;
    }
    return std::move(script->bytes);
}

std::optional<std::string> LuaScriptLoader::FindScript(std::string_view name) const {
    if (name.empty()) {
        return std::string();
    }
    std::optional<Found> found = Search(name);
    if (!found) {
        return std::nullopt;
    }
    return found->path;
}

void LuaScriptLoader::Install(lua_State* L) {
    int top = lua_gettop(L);
    lua_getglobal(L, "package");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_getfield(L, -1, "loaders");
        if (lua_type(L, -1) == LUA_TTABLE) {
            lua_pushlightuserdata(L, this);
            lua_pushcclosure(L, Searcher, 1);
            // Slot 2 is the Lua file searcher in Lua 5.1. Slot 1, the preload searcher, stays
            // ahead of it, so preloaded modules still win over script files.
            lua_rawseti(L, -2, 2);
        }
    }
    lua_settop(L, top);
}

bool LuaScriptLoader::DoFile(lua_State* L, std::string_view name) const {
    std::optional<Script> script = LoadScript(name);
    if (!script) {
        return false;
    }
    std::string chunkName = "@" + script->path;
    bind::StateCore::Entry entry(bind::StateCore::From(L));
    int top = lua_gettop(L);
    bool ok = bind::RunChunk(L, reinterpret_cast<const char*>(script->bytes.data()),
                             script->bytes.size(), chunkName.c_str());
    lua_settop(L, top);
    return ok;
}

}  // namespace orv
