/*
 * Puts the shader cache within reach of scripts as a static class, so they call it without holding
 * an instance. Each entry forwards to ShaderCache, which holds all the state.
 */
#include <string>
#include <string_view>

#include "engine/assets/Shader.h"
#include "res/lifetime/ShaderCache.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindShaderCache(bind::Registry& registry) {
    // LoadShader goes through a lambda that fixes its script form at one name, and Count through
    // one that casts the count to int.
    registry.StaticClass("ShaderCache", "The game's shaders by name, from the shader bundles.")
        .Static("Initialize", &ShaderCache::Initialize,
                "Empties the cache and loads the four shader bundles again.")
        .Static("LoadShaders", &ShaderCache::LoadShaders,
                "Caches every shader of shaders/<name>.bytes.")
        .Static(
            "LoadShader", [](std::string_view name) { return ShaderCache::LoadShader(name); },
            "The cached shader of a name, else the built-in one, or nil.")
        .Static("Clear", &ShaderCache::Clear, "Empties the cache.")
        .StaticReadOnly(
            "Count", [] { return static_cast<int>(ShaderCache::Count()); },
            "How many shaders are cached.");
}

}  // namespace orv
