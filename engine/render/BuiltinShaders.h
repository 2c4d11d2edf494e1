#pragma once
// The shaders that ship with the engine, found by name: "Unlit/Texture",
// "Unlit/Transparent Colored" and its clip variants
// "Hidden/Unlit/Transparent Colored 1" to "... 3", "Sprites/Default",
// "Unlit/Vertex Color" (lines), "UI/Effect" (clip, fill, circle cut and
// fade: "_ClipRange0", "_FillColor", "_FillPhase", "_ClipCenter",
// "_ClipRadius", "_SystemAlpha") and its variant "Hidden/UI/Effect 1",
// "Hidden/Shadow" (flat "_FlatColor", black), the image passes
// "Hidden/Postprocessing/RadialBlur" (pass 0 blurs toward "_Center", pass 1
// blends in "_BlurTex"), "Hidden/Postprocessing/Bloom" (pass 0 keeps what
// is brighter than "_Threshold", pass 1 blurs along "_BlurDirection") and
// "Hidden/Postprocessing/Uber" (exposure, "_BloomTex", vignette), the scene
// effects "Hidden/ShadowProjector/Multiply" (multiplies "_ShadowColor" where
// "_ShadowTex" seen through "_GlobalProjector" holds a caster) and
// "Scene/Water" ("_Color" times "_ReflectionTex" under "USE_REFLECTION"),
// and "Hidden/Fallback" (magenta). They live for the process.
// Thread-safe.

#include <string_view>
#include <vector>

namespace orv::engine {

class Shader;

// Null when no built-in shader has that name.
Shader* BuiltinShader(std::string_view name);
// Every built-in shader.
std::vector<Shader*> BuiltinShaders();

}  // namespace orv::engine
