#pragma once
// Arabic shapers are shared records that Lua keeps alive while it holds
// them; the shaper's own binding and the rich-text host's name them the same.

#include "scripting/bind/SharedStack.h"
#include "ui/text/ArabicShaper.h"

template <>
struct orv::bind::SharedClass<orv::ui::ArabicShaper> {
    static constexpr const char* Name = "ArabicShaper";
};
