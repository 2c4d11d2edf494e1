#pragma once
// Scene loads and unloads cross into Lua as shared "AsyncOperation" objects.

#include "engine/scene/SceneManager.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/SharedStack.h"

template <>
struct orv::bind::SharedClass<orv::engine::SceneOperation> {
    static constexpr const char* Name = "AsyncOperation";
};
