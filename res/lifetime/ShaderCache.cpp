/*
 * Fills a map of shaders by name from bundles and answers lookups from that map, then from the
 * engine's built-in shaders, then with null. The run slot's Run calls Initialize, which empties
 * the map and passes each bundle to LoadShaders.
 */
#include "res/lifetime/ShaderCache.h"

#include "core/log/OrvLog.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Shader.h"
#include "engine/render/BuiltinShaders.h"
#include "res/LowerInvariant.h"
#include "res/loader/AssetBundleLoader.h"

namespace orv {

namespace {

class ShaderCacheRun final : public IManager {
public:
    void Reset() override {}
    void Run() override { ShaderCache::Initialize(); }
};

}  // namespace

void ShaderCache::Initialize() {
    _shaders.clear();
    for (const char* bundle : {"Common", "UIShader", "EffectShader", "HeroShader"}) {
        LoadShaders(bundle);
    }
}

void ShaderCache::LoadShaders(const std::string& bundleName) {
    // "UIShader" becomes "shaders/uishader.bytes".
    const std::string url = "shaders/" + ToLowerInvariant(bundleName) + ".bytes";
    // The reference is kept on purpose: the bundle stays loaded until reset.
    auto loader = AssetBundleLoader::Loader(url, LoaderMode::Sync);
    if (!loader) {
        return;
    }
    loader->Start();
    auto* bundle = engine::Cast<engine::AssetBundle>(loader->ResultObject());
    if (!loader->IsSuccess() || !bundle) {
        return;
    }
    for (const std::string& name : bundle->GetAllAssetNames()) {
        if (auto* shader = bundle->LoadAsset<engine::Shader>(name)) {
            _shaders[shader->Name()] = shader;
        }
    }
}

engine::Shader* ShaderCache::LoadShader(std::string_view shaderName) {
    // An entry whose reference has become null counts as a miss and falls through to the built-in
    // shaders.
    if (auto it = _shaders.find(std::string(shaderName)); it != _shaders.end() && it->second) {
        return it->second.Get();
    }
    if (engine::Shader* builtin = engine::BuiltinShader(shaderName)) {
        return builtin;
    }
    // emplace reports true only when the name is new to the set, which limits the warning to the
    // first miss.
    if (_reportedMisses.emplace(shaderName).second) {
        OrvLog::Warning("ShaderCache", "Shader not found: {0}", shaderName);
    }
    return nullptr;
}

void ShaderCache::Clear() {
    _shaders.clear();
    _reportedMisses.clear();
}

IManager& ShaderCache::RunSlot() {
    static ShaderCacheRun slot;
    return slot;
}

}  // namespace orv
