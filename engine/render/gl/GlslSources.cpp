/*
 * Supplies the shader sources of the unlit, sprite and UI programs and picks the program a
 * DeviceProgram value stands for. Each fragment source is joined at compile time from a shared
 * head, an optional clip function and its own main, and is paired with the one vertex shader here.
 * GlslFor puts each pair in a table with the default values of its uniforms, so a uniform added to
 * a source needs its default added there too. The lit program and the values past Fallback are
 * fetched from GlslLit and GlslEffectFor.
 */
#include "engine/render/gl/GlslSources.h"

#include <array>

namespace orv::engine::gl {

namespace {

// vWorld is the vertex position before the matrix: the draw list hands
// world-space vertices, so clip regions are world-space rectangles.
constexpr std::string_view kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec2 vWorld;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition.xy;
}
)";

// A macro, because only string literals join at compile time. The #version line has to come first
// in the source, and the inputs must match the outputs of kVertex in name and type, or the program
// does not link.
#define ORV_FRAGMENT_HEAD           \
    "#version 300 es\n"             \
    "precision mediump float;\n"    \
    "uniform sampler2D _MainTex;\n" \
    "in vec2 vUv;\n"                \
    "in vec4 vColor;\n"             \
    "in vec2 vWorld;\n"             \
    "out vec4 fragColor;\n"

constexpr std::string_view kUnlit = ORV_FRAGMENT_HEAD R"(
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, vUv) * _Color; }
)";

// Unlike kUnlit, this also multiplies by the vertex colour, so a vertex alpha of 0.5 halves the
// result's alpha.
constexpr std::string_view kUnlitTransparent = ORV_FRAGMENT_HEAD R"(
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, vUv) * _Color * vColor; }
)";

constexpr std::string_view kSprite = ORV_FRAGMENT_HEAD R"(
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, vUv) * vColor * _Color; }
)";

constexpr std::string_view kVertexColor = ORV_FRAGMENT_HEAD R"(
uniform vec4 _Color;
void main() { fragColor = vColor * _Color; }
)";

// A clip range maps world xy to -1..1 inside the region: (offset, scale);
// the args' xy are the edge sharpness (1 / softness in clip units).
#define ORV_CLIP_FACTOR                                                         \
    "float ClipFactor(vec4 range, vec4 args) {\n"                               \
    "    vec2 p = (vec2(1.0) - abs(vWorld * range.zw + range.xy)) * args.xy;\n" \
    "    return clamp(min(p.x, p.y), 0.0, 1.0);\n"                              \
    "}\n"

// Example in x: a region from 100 to 300 has scale 0.01 and offset -2. At 295 the clip coordinate
// is 0.95, so a sharpness of 10 gives (1 - 0.95) * 10 = 0.5. Only alpha is scaled; the colour
// keeps its value.
constexpr std::string_view kUiClip1 = ORV_FRAGMENT_HEAD ORV_CLIP_FACTOR R"(
uniform vec4 _ClipRange0;
uniform vec4 _ClipArgs0;
void main() {
    vec4 c = texture(_MainTex, vUv) * vColor;
    c.a *= ClipFactor(_ClipRange0, _ClipArgs0);
    fragColor = c;
}
)";

// The factors multiply, so a pixel must lie inside both regions to show; one at 0.5 in each keeps
// 0.25 of its alpha.
constexpr std::string_view kUiClip2 = ORV_FRAGMENT_HEAD ORV_CLIP_FACTOR R"(
uniform vec4 _ClipRange0;
uniform vec4 _ClipArgs0;
uniform vec4 _ClipRange1;
uniform vec4 _ClipArgs1;
void main() {
    vec4 c = texture(_MainTex, vUv) * vColor;
    c.a *= ClipFactor(_ClipRange0, _ClipArgs0) * ClipFactor(_ClipRange1, _ClipArgs1);
    fragColor = c;
}
)";

constexpr std::string_view kUiClip3 = ORV_FRAGMENT_HEAD ORV_CLIP_FACTOR R"(
uniform vec4 _ClipRange0;
uniform vec4 _ClipArgs0;
uniform vec4 _ClipRange1;
uniform vec4 _ClipArgs1;
uniform vec4 _ClipRange2;
uniform vec4 _ClipArgs2;
void main() {
    vec4 c = texture(_MainTex, vUv) * vColor;
    c.a *= ClipFactor(_ClipRange0, _ClipArgs0) * ClipFactor(_ClipRange1, _ClipArgs1) *
           ClipFactor(_ClipRange2, _ClipArgs2);
    fragColor = c;
}
)";

// The effect program of skeletons and particles in the UI: one soft clip
// region, a fill colour mixed in by phase, a circular cut and a fade. Their
// components hand the clip region as the world corners of the panel's clip
// rectangle (lower-left x, y, upper-right x, y; an empty one clips nothing),
// and a radius of 0 or less means no circular cut.
constexpr std::string_view kUiEffect = ORV_FRAGMENT_HEAD R"(
uniform vec4 _ClipRange0;
uniform vec4 _ClipArgs0;
uniform vec4 _FillColor;
uniform float _FillPhase;
uniform vec4 _ClipCenter;
uniform float _ClipRadius;
uniform float _SystemAlpha;
float CornerClip(vec4 corners, vec4 args) {
    vec2 half_size = (corners.zw - corners.xy) * 0.5;
    if (half_size.x <= 0.0 || half_size.y <= 0.0) {
        return 1.0;
    }
    vec2 p = (vec2(1.0) - abs((vWorld - (corners.xy + half_size)) / half_size)) * args.xy;
    return clamp(min(p.x, p.y), 0.0, 1.0);
}
void main() {
    vec4 c = texture(_MainTex, vUv) * vColor;
    c.rgb = mix(c.rgb, _FillColor.rgb, _FillPhase);
    c.a *= CornerClip(_ClipRange0, _ClipArgs0) * _SystemAlpha;
    if (_ClipRadius > 0.0) {
        c.a *= clamp(_ClipRadius - distance(vWorld, _ClipCenter.xy) + 0.5, 0.0, 1.0);
    }
    fragColor = c;
}
)";

constexpr std::string_view kFlat = ORV_FRAGMENT_HEAD R"(
uniform vec4 _FlatColor;
void main() { fragColor = _FlatColor; }
)";

constexpr std::string_view kFallback = ORV_FRAGMENT_HEAD R"(
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

#undef ORV_FRAGMENT_HEAD
#undef ORV_CLIP_FACTOR

const Vector4 kWhite{1, 1, 1, 1};
// Clips nothing in either form: ClipFactor gets a coordinate of 0, the middle of the region, and
// CornerClip sees an empty rectangle and returns 1.
const Vector4 kNoClipRange{0, 0, 0, 0};
// The fade is 1/1000 of the region's half size: 0.1 units for a region 200 wide.
const Vector4 kHardEdge{1000, 1000, 0, 0};

// Takes at most 3 regions, the length of the name arrays, which are indexed without a check.
std::vector<UniformDefault> ClipUniforms(int regions) {
    static constexpr std::string_view kRanges[] = {"_ClipRange0", "_ClipRange1", "_ClipRange2"};
    static constexpr std::string_view kArgs[] = {"_ClipArgs0", "_ClipArgs1", "_ClipArgs2"};
    std::vector<UniformDefault> uniforms;
    for (int i = 0; i < regions; ++i) {
        uniforms.push_back({kRanges[i], kNoClipRange});
        uniforms.push_back({kArgs[i], kHardEdge});
    }
    return uniforms;
}

// Neutral defaults: phase 0 keeps the white fill out, the huge radius leaves the circular cut at
// 1, and alpha 1 fades nothing. A float uniform has its default in the first component.
std::vector<UniformDefault> EffectUniforms() {
    std::vector<UniformDefault> uniforms = ClipUniforms(1);
    uniforms.insert(uniforms.end(), {{"_FillColor", kWhite},
                                     {"_FillPhase", {0, 0, 0, 0}},
                                     {"_ClipCenter", {0, 0, 0, 0}},
                                     {"_ClipRadius", {1e9f, 0, 0, 0}},
                                     {"_SystemAlpha", {1, 0, 0, 0}}});
    return uniforms;
}

}  // namespace

const GlslProgram& GlslFor(DeviceProgram program) {
    if (program == DeviceProgram::Lit) {
        return GlslLit();
    }
    // Relies on the enum's order: Fallback is the last program the table below holds.
    if (program > DeviceProgram::Fallback) {
        return GlslEffectFor(program);
    }
    // Indexed by the enum value, so the rows must keep the enumerators' order; one inserted before
    // Fallback needs a row at the same position, or later programs get the wrong source. Built on
    // the first call and kept, so the returned references stay valid.
    static const std::array<GlslProgram, 10> programs = {{
        {kVertex, kUnlit, {{"_Color", kWhite}}},
        {kVertex, kUnlitTransparent, {{"_Color", kWhite}}},
        {kVertex, kSprite, {{"_Color", kWhite}}},
        {kVertex, kVertexColor, {{"_Color", kWhite}}},
        {kVertex, kUiClip1, ClipUniforms(1)},
        {kVertex, kUiClip2, ClipUniforms(2)},
        {kVertex, kUiClip3, ClipUniforms(3)},
        {kVertex, kUiEffect, EffectUniforms()},
        {kVertex, kFlat, {{"_FlatColor", {0, 0, 0, 1}}}},
        {kVertex, kFallback, {}},
    }};
    return programs[static_cast<std::size_t>(program)];
}

}  // namespace orv::engine::gl
