// The programs of scene and screen effects: projected shadows, the
// reflecting water, and the passes over a camera's image (radial blur,
// bloom, exposure and vignette).

#include <array>

#include "engine/render/gl/GlslSources.h"

namespace orv::engine::gl {

namespace {

// Positions arrive in world space (or -1..1 for a full-image pass).
constexpr std::string_view kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
uniform mat4 _GlobalProjector;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
out vec4 vClip;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
    vShadow = _GlobalProjector * vec4(aPosition, 1.0);
    vClip = gl_Position;
}
)";

#define ORV_EFFECT_HEAD             \
    "#version 300 es\n"             \
    "precision mediump float;\n"    \
    "uniform sampler2D _MainTex;\n" \
    "in vec2 vUv;\n"                \
    "in vec4 vColor;\n"             \
    "in vec4 vShadow;\n"            \
    "in vec4 vClip;\n"              \
    "out vec4 fragColor;\n"

// The shadow texture is clear (alpha 0) where no caster drew; the colour
// comes in bytes (0..255) as the scene components publish it.
constexpr std::string_view kShadowProjector = ORV_EFFECT_HEAD R"(
uniform sampler2D _ShadowTex;
uniform vec4 _ShadowColor;
void main() {
    vec3 p = vShadow.xyz / vShadow.w;
    float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0);
    float cover = texture(_ShadowTex, p.xy).a * inside;
    vec4 shade = clamp(_ShadowColor / 255.0, 0.0, 1.0);
    fragColor = vec4(mix(vec3(1.0), shade.rgb, cover * shade.a), 1.0);
}
)";

// The reflection camera sees the mirrored world from the same screen
// point, so the water samples its image where the water itself lands.
constexpr std::string_view kWater = ORV_EFFECT_HEAD R"(
uniform sampler2D _ReflectionTex;
uniform vec4 _Color;
uniform float _KW_USE_REFLECTION;
void main() {
    vec2 uv = vClip.xy / vClip.w * 0.5 + 0.5;
    vec4 reflection = texture(_ReflectionTex, uv);
    fragColor = _KW_USE_REFLECTION > 0.5 ? reflection * _Color : _Color;
}
)";

constexpr std::string_view kRadialBlur = ORV_EFFECT_HEAD R"(
uniform vec4 _Center;
uniform float _SampleDistance;
void main() {
    vec2 toCenter = _Center.xy - vUv;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        sum += texture(_MainTex, vUv + toCenter * (float(i) * 0.02 * _SampleDistance));
    }
    fragColor = sum / 8.0;
}
)";

constexpr std::string_view kRadialBlurBlend = ORV_EFFECT_HEAD R"(
uniform sampler2D _BlurTex;
uniform vec4 _Center;
uniform float _Intensity;
void main() {
    vec4 sharp = texture(_MainTex, vUv);
    vec4 blurred = texture(_BlurTex, vUv);
    fragColor = mix(sharp, blurred, clamp(distance(vUv, _Center.xy) * _Intensity, 0.0, 1.0));
}
)";

constexpr std::string_view kBloomPrefilter = ORV_EFFECT_HEAD R"(
uniform float _Threshold;
void main() {
    vec4 c = texture(_MainTex, vUv);
    float brightest = max(c.r, max(c.g, c.b));
    float keep = max(brightest - _Threshold, 0.0) / max(brightest, 1e-4);
    fragColor = vec4(c.rgb * keep, 1.0);
}
)";

constexpr std::string_view kBlur = ORV_EFFECT_HEAD R"(
uniform vec4 _BlurDirection;
void main() {
    vec2 d = _BlurDirection.xy;
    fragColor = texture(_MainTex, vUv) * 0.375 +
                (texture(_MainTex, vUv + d) + texture(_MainTex, vUv - d)) * 0.25 +
                (texture(_MainTex, vUv + 2.0 * d) + texture(_MainTex, vUv - 2.0 * d)) * 0.0625;
}
)";

constexpr std::string_view kPostComposite = ORV_EFFECT_HEAD R"(
uniform sampler2D _BloomTex;
uniform float _Exposure;
uniform float _BloomIntensity;
uniform float _VignetteIntensity;
void main() {
    vec4 c = texture(_MainTex, vUv);
    c.rgb = c.rgb * exp2(_Exposure) + texture(_BloomTex, vUv).rgb * _BloomIntensity;
    float edge = smoothstep(0.25, 0.75, length(vUv - vec2(0.5)));
    c.rgb *= 1.0 - clamp(_VignetteIntensity, 0.0, 1.0) * edge;
    fragColor = c;
}
)";

#undef ORV_EFFECT_HEAD

const Vector4 kZero{0, 0, 0, 0};
const Vector4 kWhite{1, 1, 1, 1};

}  // namespace

const GlslProgram& GlslEffectFor(DeviceProgram program) {
    static const std::array<GlslProgram, 7> programs = {{
        {kVertex,
         kShadowProjector,
         {{"_ShadowColor", {0, 0, 0, 255}}},
         {"_ShadowTex"},
         {"_GlobalProjector"}},
        {kVertex, kWater, {{"_Color", kWhite}}, {"_ReflectionTex"}, {}, {"USE_REFLECTION"}},
        {kVertex, kRadialBlur, {{"_Center", kZero}, {"_SampleDistance", {1, 0, 0, 0}}}},
        {kVertex,
         kRadialBlurBlend,
         {{"_Center", kZero}, {"_Intensity", {1, 0, 0, 0}}},
         {"_BlurTex"}},
        {kVertex, kBloomPrefilter, {{"_Threshold", {1, 0, 0, 0}}}},
        {kVertex, kBlur, {{"_BlurDirection", kZero}}},
        {kVertex,
         kPostComposite,
         {{"_Exposure", kZero}, {"_BloomIntensity", kZero}, {"_VignetteIntensity", kZero}},
         {"_BloomTex"}},
    }};
    const auto index = static_cast<std::size_t>(program) -
                       static_cast<std::size_t>(DeviceProgram::ShadowProjector);
    return programs[index < programs.size() ? index : 0];
}

}  // namespace orv::engine::gl
