#pragma once
// Resolves script module names to resource files through the resource index:
// each search pattern ("src/?.lua") in order, the data directory shadowing
// the package. It also serves the
// state's `require` (installed as the Lua file searcher) and DoFile.
// Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Bytes.h"
#include "scripting/bind/Lua.h"

namespace orv {

class LuaScriptLoader {
public:
    // "dir" or "dir\" becomes the pattern "dir/?.lua"; a pattern already
    // listed is not added again.
    void AddSearchPath(std::string_view directory);
    const std::vector<std::string>& SearchPatterns() const { return _patterns; }

    // The bytes of the script, or nothing (logged) when no pattern resolves.
    std::optional<engine::Bytes> ReadScript(std::string_view name) const;
    // The resource path that wins the search, or nothing (logged); an empty
    // name is returned as it is.
    std::optional<std::string> FindScript(std::string_view name) const;

    struct Script {
        std::string path;  // the winning candidate ("src/main.lua")
        engine::Bytes bytes;
    };
    // One search and read: the script's path and bytes, or nothing (logged).
    std::optional<Script> LoadScript(std::string_view name) const;

    // Replaces the state's Lua file searcher with this loader, so `require`
    // finds scripts where DoFile does ("a.b" is the file a/b). The loader
    // must outlive the state.
    void Install(lua_State* L);
    // Loads and runs a script by module name, protected; the results are
    // dropped. False when it is missing or fails (reported).
    bool DoFile(lua_State* L, std::string_view name) const;

private:
    struct Found {
        std::string path;      // the candidate ("src/main.lua")
        std::string location;  // where the resource index found it
        bool inData;
    };
    std::optional<Found> Search(std::string_view name) const;

    std::vector<std::string> _patterns;
};

}  // namespace orv
