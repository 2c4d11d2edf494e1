/*
 * Describes RendererRef to the binding layer at compile time; a source that passes one to Lua must
 * include this header before the first use that instantiates its ValueTraits.
 */
#pragma once
// RendererRef crosses into Lua as a table of its fields.

#include "render/scene/SceneData.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/ValueType.h"

template <>
struct orv::bind::ValueTraits<orv::render::RendererRef> {
    static constexpr const char* Name = "RendererRef";
    // Each entry pairs the Lua key with its member, and a field left out here does not cross.
    static constexpr auto Fields = std::make_tuple(
        MakeField("RendererIndex", &orv::render::RendererRef::RendererIndex),
        MakeField("LightmapIndex", &orv::render::RendererRef::LightmapIndex),
        MakeField("LightmapOffsetScale", &orv::render::RendererRef::LightmapOffsetScale));
};
