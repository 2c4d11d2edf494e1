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
    // Samplers besides _MainTex, bound to units 1, 2, ... in this order.
    std::vector<std::string_view> samplers = {};
    // mat4 uniforms (identity when a draw gives none).
    std::vector<std::string_view> matrices = {};
    // Keywords the program reads, each as the float uniform "_KW_" + name
    // (1 while the keyword is on).
    std::vector<std::string_view> keywords = {};
};

const GlslProgram& GlslFor(DeviceProgram program);
// The effect programs (ShadowProjector to DofBokeh).
const GlslProgram& GlslEffectFor(DeviceProgram program);
// The lit scene program (GlslLit.cpp).
const GlslProgram& GlslLit();

}  // namespace orv::engine::gl
