#pragma once
// The shaders that ship with the engine, found by name: "Unlit/Texture",
// "Unlit/Transparent Colored" and its clip variants
// "Hidden/Unlit/Transparent Colored 1" to "... 3", "Sprites/Default",
// "Unlit/Vertex Color" (lines), "UI/Effect" (clip, fill, circle cut and
// fade: "_ClipRange0", "_FillColor", "_FillPhase", "_ClipCenter",
// "_ClipRadius", "_SystemAlpha") and its variant "Hidden/UI/Effect 1",
// "Hidden/Shadow" (flat "_FlatColor", black), "Hidden/Postprocessing/RadialBlur" (copies
// its source) and "Hidden/Fallback" (magenta). They live for the process.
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
