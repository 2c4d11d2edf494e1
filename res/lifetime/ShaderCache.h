#pragma once
// The game's shaders by name: those of the shader bundles ("Common",
// "UIShader", "EffectShader", "HeroShader"), loaded at start, with the
// engine's built-in shaders behind them. The shader bundles stay loaded
// (their loader references are kept) until the resource module's reset
// releases every loader. Main thread only.

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/app/Managers.h"
#include "engine/Object.h"

namespace orv {

namespace engine {
class Shader;
}

class ShaderCache {
public:
    // Empties the cache, then loads the four shader bundles in order.
    static void Initialize();
    // Loads "shaders/<bundleName in lower case>.bytes" synchronously and
    // caches every shader in it under the shader's own name (a later shader
    // of a name replaces an earlier one). A bundle that fails to load adds
    // nothing.
    static void LoadShaders(const std::string& bundleName);
    // The cached shader of that name, else the built-in one; null (with one
    // warning per name until the next Clear) when neither exists.
    static engine::Shader* LoadShader(std::string_view shaderName);
    static void Clear();
    // Shaders cached now.
    static std::size_t Count() { return _shaders.size(); }

    // The application's run slot for the cache: its run initialises it (the
    // reset is the resource module's, which clears it).
    static IManager& RunSlot();

private:
    static inline std::unordered_map<std::string, engine::Ref<engine::Shader>> _shaders;
    static inline std::set<std::string, std::less<>> _reportedMisses;
};

}  // namespace orv
