#pragma once
// ClipInfos are shared between the audio manager and the scripts that hold
// them; the manager's binding and ClipInfo's name them the same way.

#include "audio/ClipInfo.h"
#include "scripting/bind/Registry.h"

template <>
struct orv::bind::SharedClass<orv::ClipInfo> {
    static constexpr const char* Name = "ClipInfo";
};
