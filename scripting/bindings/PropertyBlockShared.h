#pragma once
// Property blocks are shared objects that Lua keeps alive while it holds
// them; the block's binding and the renderer's name them the same way.

#include "engine/render/MaterialPropertyBlock.h"
#include "scripting/bind/Registry.h"

template <>
struct orv::bind::SharedClass<orv::engine::MaterialPropertyBlock> {
    static constexpr const char* Name = "MaterialPropertyBlock";
};
