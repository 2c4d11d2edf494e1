#pragma once
// Sprite atlases are shared records that Lua keeps alive while it holds
// them; the atlas and multi-atlas bindings name them the same way.

#include "res/lifetime/SpriteAtlas.h"
#include "scripting/bind/Registry.h"

template <>
struct orv::bind::SharedClass<orv::SpriteAtlas> {
    static constexpr const char* Name = "SpriteAtlas";
};
