// The lit scene program: baked lighting (a lightmap with its shadow mask,
// else a light probe's spherical harmonics, else the ambient light), the
// scene's cloud shadows, the reflection cube and fog.

#include "engine/render/gl/GlslSources.h"

namespace orv::engine::gl {

namespace {

// Positions and normals arrive in world space.
constexpr std::string_view kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 3) in vec2 aUv2;
layout(location = 4) in vec3 aNormal;
uniform mat4 uMatrix;
out vec2 vUv;
out vec2 vUv2;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vUv2 = aUv2;
    vWorld = aPosition;
    vNormal = aNormal;
}
)";

// _LightMode: x 0 ambient, 1 lightmap, 2 probe; y 1 when the lightmap has a
// shadow mask. _AmbientParams.x: 1 for the three-colour ambient.
// _FogParams: mode (0 off, 1 linear, 2 exponential, 3 exponential squared),
// density, start, end. _ReflectionParams: intensity, 1 when a cube is set.
// Cloud_Info: velocity (uv per second), then the scene's size in x and z.
// The cube is a strip of six faces (+X -X +Y -Y +Z -Z), each laid out as a
// cube map face with its rows from the bottom.
constexpr std::string_view kLit = R"(#version 300 es
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _Lightmap;
uniform sampler2D _ShadowMask;
uniform sampler2D FullSceneCloud;
uniform sampler2D _ReflectionCube;
uniform vec4 _Color;
uniform vec4 _LightMode;
uniform vec4 _SH0;
uniform vec4 _SH1;
uniform vec4 _SH2;
uniform vec4 _SH3;
uniform vec4 _SH4;
uniform vec4 _SH5;
uniform vec4 _SH6;
uniform vec4 _SH7;
uniform vec4 _SH8;
uniform vec4 _AmbientSky;
uniform vec4 _AmbientEquator;
uniform vec4 _AmbientGround;
uniform vec4 _AmbientParams;
uniform vec4 _FogColor;
uniform vec4 _FogParams;
uniform vec4 _CameraPos;
uniform vec4 _Time;
uniform vec4 Cloud_Info;
uniform vec4 _ReflectionParams;
uniform float _Reflectivity;
uniform float _KW_FULL_SCENE_CLOUDSHADOW;
uniform float _KW_IN_REFLECTION;
in vec2 vUv;
in vec2 vUv2;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;

vec3 Probe(vec3 n) {
    vec3 c = _SH0.rgb * 0.282095;
    c += 0.488603 * (_SH1.rgb * n.y + _SH2.rgb * n.z + _SH3.rgb * n.x);
    c += 1.092548 * (_SH4.rgb * n.x * n.y + _SH5.rgb * n.y * n.z + _SH7.rgb * n.x * n.z);
    c += _SH6.rgb * (0.315392 * (3.0 * n.z * n.z - 1.0));
    c += _SH8.rgb * (0.546274 * (n.x * n.x - n.y * n.y));
    return max(c, vec3(0.0));
}

vec3 Ambient(vec3 n) {
    if (_AmbientParams.x < 0.5) {
        return _AmbientSky.rgb;
    }
    return n.y >= 0.0 ? mix(_AmbientEquator.rgb, _AmbientSky.rgb, n.y)
                      : mix(_AmbientEquator.rgb, _AmbientGround.rgb, -n.y);
}

vec3 Cube(vec3 d) {
    vec3 a = abs(d);
    float face;
    float major;
    vec2 st;
    if (a.x >= a.y && a.x >= a.z) {
        major = a.x;
        face = d.x > 0.0 ? 0.0 : 1.0;
        st = vec2(d.x > 0.0 ? -d.z : d.z, -d.y);
    } else if (a.y >= a.z) {
        major = a.y;
        face = d.y > 0.0 ? 2.0 : 3.0;
        st = vec2(d.x, d.y > 0.0 ? d.z : -d.z);
    } else {
        major = a.z;
        face = d.z > 0.0 ? 4.0 : 5.0;
        st = vec2(d.z > 0.0 ? d.x : -d.x, -d.y);
    }
    vec2 uv = st / max(major, 1e-6) * 0.5 + 0.5;
    uv.y = 1.0 - uv.y;
    // Half a texel in, so no face bleeds into its neighbour.
    float inset = 0.5 / float(max(textureSize(_ReflectionCube, 0).y, 1));
    uv = clamp(uv, inset, 1.0 - inset);
    return texture(_ReflectionCube, vec2((face + uv.x) / 6.0, uv.y)).rgb;
}

void main() {
    vec4 base = texture(_MainTex, vUv) * _Color;
    vec3 n = dot(vNormal, vNormal) > 1e-8 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
    vec3 light;
    if (_LightMode.x > 1.5) {
        light = Probe(n);
    } else if (_LightMode.x > 0.5) {
        light = texture(_Lightmap, vUv2).rgb;
        if (_LightMode.y > 0.5) {
            light *= texture(_ShadowMask, vUv2).r;
        }
    } else {
        light = Ambient(n);
    }
    if (_KW_FULL_SCENE_CLOUDSHADOW > 0.5) {
        vec2 size = vec2(abs(Cloud_Info.z) > 1e-6 ? Cloud_Info.z : 1.0,
                         abs(Cloud_Info.w) > 1e-6 ? Cloud_Info.w : 1.0);
        vec4 cloud = texture(FullSceneCloud, fract(vWorld.xz / size + Cloud_Info.xy * _Time.y));
        // No cloud texture samples clear: no shadow.
        light *= mix(vec3(1.0), cloud.rgb, cloud.a);
    }
    vec3 c = base.rgb * light;
    // A reflection pass leaves out the reflections of what it mirrors.
    if (_KW_IN_REFLECTION < 0.5 && _ReflectionParams.y > 0.5 && _Reflectivity > 0.0) {
        vec3 r = reflect(normalize(vWorld - _CameraPos.xyz), n);
        c = mix(c, Cube(r) * _ReflectionParams.x, clamp(_Reflectivity, 0.0, 1.0));
    }
    if (_FogParams.x > 0.5) {
        float d = distance(vWorld, _CameraPos.xyz);
        float f;
        if (_FogParams.x < 1.5) {
            f = (_FogParams.w - d) / max(_FogParams.w - _FogParams.z, 1e-4);
        } else if (_FogParams.x < 2.5) {
            f = exp(-_FogParams.y * d);
        } else {
            float e = _FogParams.y * d;
            f = exp(-e * e);
        }
        c = mix(_FogColor.rgb, c, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(c, base.a);
}
)";

const Vector4 kZero{0, 0, 0, 0};
const Vector4 kWhite{1, 1, 1, 1};

}  // namespace

const GlslProgram& GlslLit() {
    static const GlslProgram program = {
        kLitVertex,
        kLit,
        {{"_Color", kWhite},
         {"_LightMode", kZero},
         {"_SH0", kZero},
         {"_SH1", kZero},
         {"_SH2", kZero},
         {"_SH3", kZero},
         {"_SH4", kZero},
         {"_SH5", kZero},
         {"_SH6", kZero},
         {"_SH7", kZero},
         {"_SH8", kZero},
         {"_AmbientSky", kWhite},
         {"_AmbientEquator", kWhite},
         {"_AmbientGround", kWhite},
         {"_AmbientParams", kZero},
         {"_FogColor", {0.5f, 0.5f, 0.5f, 1}},
         {"_FogParams", kZero},
         {"_CameraPos", kZero},
         {"_Time", kZero},
         {"Cloud_Info", kZero},
         {"_ReflectionParams", kZero},
         {"_Reflectivity", kZero}},
        {"_Lightmap", "_ShadowMask", "FullSceneCloud", "_ReflectionCube"},
        {},
        {"FULL_SCENE_CLOUDSHADOW", "IN_REFLECTION"},
    };
    return program;
}

}  // namespace orv::engine::gl
