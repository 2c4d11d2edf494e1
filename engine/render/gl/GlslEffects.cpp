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

// Depth of field. _DofParams: x the focus distance, y the lens factor K
// of the thin-lens circle (its radius as a fraction of the image height is
// K * (z - focus) / z at eye depth z), z the largest radius (same units).
// _DofTexel: 1 / width, 1 / height, width, height of the image drawn into.
// Depth comes linearised from _CameraDepthTexture: perspective cameras by
// _ZBufferParams (1 / (z * d + w)), orthographic ones (_OrthoParams.w 1)
// linearly from near _OrthoParams.x to far _OrthoParams.y.
#define ORV_DOF_HEAD                                                                          \
    "#version 300 es\n"                                                                       \
    "precision highp float;\n"                                                                \
    "uniform sampler2D _MainTex;\n"                                                           \
    "uniform highp sampler2D _CameraDepthTexture;\n"                                          \
    "uniform vec4 _ZBufferParams;\n"                                                          \
    "uniform vec4 _OrthoParams;\n"                                                            \
    "uniform vec4 _DofParams;\n"                                                              \
    "uniform vec4 _DofTexel;\n"                                                               \
    "in vec2 vUv;\n"                                                                          \
    "in vec4 vColor;\n"                                                                       \
    "in vec4 vShadow;\n"                                                                      \
    "in vec4 vClip;\n"                                                                        \
    "out vec4 fragColor;\n"                                                                   \
    "float EyeDepth(vec2 uv) {\n"                                                             \
    "    float d = texture(_CameraDepthTexture, uv).r;\n"                                     \
    "    return _OrthoParams.w > 0.5 ? mix(_OrthoParams.x, _OrthoParams.y, d)\n"              \
    "                               : 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w);\n"     \
    "}\n"                                                                                     \
    "float Coc(vec2 uv) {\n"                                                                  \
    "    float z = max(EyeDepth(uv), 1e-5);\n"                                                \
    "    return clamp(_DofParams.y * (z - _DofParams.x) / z, -_DofParams.z, _DofParams.z);\n" \
    "}\n"

// The image with each pixel's circle in alpha, 0..1 for -largest..largest.
constexpr std::string_view kDofPrefilter = ORV_DOF_HEAD R"(
void main() {
    fragColor = vec4(texture(_MainTex, vUv).rgb, Coc(vUv) / max(_DofParams.z, 1e-6) * 0.5 + 0.5);
}
)";

// One gather over the prefiltered image (read texel by texel, so circles
// are never blended across an edge). A pixel behind the focus averages a
// disc of its own circle, counting a sample only where both its circle and
// the sample's reach (sharp things in front do not smear over it). A pixel
// in front of the focus averages its whole disc, so it blurs into what lies
// behind. Near samples on a wider ring also spread over pixels behind
// them, by how many of them reach. Pixels whose circle is under half a
// pixel with nothing near reaching them stay exactly as they were.
constexpr std::string_view kDofBokeh = ORV_DOF_HEAD R"(
uniform sampler2D _DofSource;
vec4 Fetch(vec2 uv) {
    ivec2 size = ivec2(_DofTexel.zw);
    ivec2 p = clamp(ivec2(floor(uv * _DofTexel.zw)), ivec2(0), size - 1);
    return texelFetch(_MainTex, p, 0);
}
// The unit disc: the centre, 7 taps at half radius, 14 at the rim.
const vec2 kDisc[22] = vec2[](
    vec2(0.0000, 0.0000),
    vec2(0.5000, 0.0000),
    vec2(0.3117, 0.3909),
    vec2(-0.1113, 0.4875),
    vec2(-0.4505, 0.2169),
    vec2(-0.4505, -0.2169),
    vec2(-0.1113, -0.4875),
    vec2(0.3117, -0.3909),
    vec2(0.9749, 0.2225),
    vec2(0.7818, 0.6235),
    vec2(0.4339, 0.9010),
    vec2(0.0000, 1.0000),
    vec2(-0.4339, 0.9010),
    vec2(-0.7818, 0.6235),
    vec2(-0.9749, 0.2225),
    vec2(-0.9749, -0.2225),
    vec2(-0.7818, -0.6235),
    vec2(-0.4339, -0.9010),
    vec2(0.0000, -1.0000),
    vec2(0.4339, -0.9010),
    vec2(0.7818, -0.6235),
    vec2(0.9749, -0.2225));
// Where near samples are looked for: 4 at half the widest circle, 4 at it.
const vec2 kNearRing[8] = vec2[](
    vec2(0.5000, 0.0000),
    vec2(0.7071, 0.7071),
    vec2(0.0000, 0.5000),
    vec2(-0.7071, 0.7071),
    vec2(-0.5000, 0.0000),
    vec2(-0.7071, -0.7071),
    vec2(0.0000, -0.5000),
    vec2(0.7071, -0.7071));
void main() {
    vec4 sharp = texture(_DofSource, vUv);
    float largest = _DofParams.z;
    float pixel = _DofTexel.y;
    float aspect = _DofTexel.x / _DofTexel.y;
    float c0 = (Fetch(vUv).a * 2.0 - 1.0) * largest;
    float radius = max(abs(c0), pixel);
    float blur = smoothstep(0.5, 1.5, abs(c0) * _DofTexel.w);
    vec3 colour = sharp.rgb;
    if (blur > 0.0) {
        vec4 own = vec4(0.0);
        for (int i = 0; i < 22; ++i) {
            vec2 o = kDisc[i] * radius;
            float dist = length(o);
            vec4 s = Fetch(vUv + vec2(o.x * aspect, o.y));
            float coc = (s.a * 2.0 - 1.0) * largest;
            float reach = c0 < 0.0 ? radius : max(min(c0, coc), 0.0);
            own += vec4(s.rgb, 1.0) * clamp((reach - dist + pixel) / pixel, 0.0, 1.0);
        }
        colour = mix(colour, own.rgb / max(own.a, 1e-4), blur);
    }
    vec4 near = vec4(0.0);
    if (c0 >= 0.0) {
        for (int i = 0; i < 8; ++i) {
            vec2 o = kNearRing[i] * largest;
            vec4 s = Fetch(vUv + vec2(o.x * aspect, o.y));
            float coc = (s.a * 2.0 - 1.0) * largest;
            float w = clamp((-coc - length(o) + pixel) / pixel, 0.0, 1.0) * step(pixel, -coc);
            near += vec4(s.rgb, 1.0) * w;
        }
    }
    float nearAlpha = clamp(near.a / 8.0, 0.0, 1.0);
    colour = mix(colour, near.rgb / max(near.a, 1e-4), nearAlpha);
    fragColor = vec4(colour, sharp.a);
}
)";

#undef ORV_DOF_HEAD
#undef ORV_EFFECT_HEAD

const Vector4 kZero{0, 0, 0, 0};
const Vector4 kWhite{1, 1, 1, 1};

}  // namespace

const GlslProgram& GlslEffectFor(DeviceProgram program) {
    static const std::vector<UniformDefault> dof = {{"_ZBufferParams", {-999, 1000, -0.999f, 1}},
                                                    {"_OrthoParams", kZero},
                                                    {"_DofParams", kZero},
                                                    {"_DofTexel", {1, 1, 1, 1}}};
    static const std::array<GlslProgram, 9> programs = {{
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
        {kVertex, kDofPrefilter, dof, {"_CameraDepthTexture"}},
        {kVertex, kDofBokeh, dof, {"_DofSource"}},
    }};
    const auto index = static_cast<std::size_t>(program) -
                       static_cast<std::size_t>(DeviceProgram::ShadowProjector);
    return programs[index < programs.size() ? index : 0];
}

}  // namespace orv::engine::gl
