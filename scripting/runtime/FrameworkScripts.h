#pragma once
// The Lua files the framework ships into every package (from lua/): the
// binding base script and the profiler module. A package carries each under
// its script folder, "src/" + path (so "orv/base.lua" is module "orv/base").

#include <span>

namespace orv {

struct FrameworkScript {
    const char* path;  // relative to the script folder, "orv/base.lua"
    const char* text;
};

std::span<const FrameworkScript> FrameworkScripts();

}  // namespace orv
