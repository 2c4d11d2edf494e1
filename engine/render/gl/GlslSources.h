#pragma once
// The GLSL ES 3.00 sources of the built-in programs and the uniforms each
// declares with its default value (a draw that gives no value gets it).

#include <string_view>
#include <vector>

#include "engine/math/Vector4.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine::gl {

struct UniformDefault {
    std::string_view name;
    Vector4 value;
};

struct GlslProgram {
    std::string_view vertex;
    std::string_view fragment;
    std::vector<UniformDefault> uniforms;
};

const GlslProgram& GlslFor(DeviceProgram program);

}  // namespace orv::engine::gl
