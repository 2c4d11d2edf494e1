// The cache of the engine's built-in resources.

#include "engine/assets/Resources.h"
#include "res/cache/ResCache.h"

namespace orv {

// Looks built-in resources up first by type and then by path, and asks the engine only on a first
// request. Results stay in the two maps, with a null result stored too, so a path that gave
// nothing is not tried again.
engine::Object* ResCache::LoadDefaultAsset(const std::string& path, const engine::Type& type) {
    auto& byPath = _defaultRes[&type];
    if (auto it = byPath.find(path); it != byPath.end()) {
        return it->second.Get();
    }
    engine::Object* asset = engine::Resources::Load(path, type);
    byPath.emplace(path, engine::Ref<engine::Object>(asset));
    return asset;
}

const std::vector<engine::Ref<engine::Object>>& ResCache::LoadDefaultAllAssets(
    const std::string& path, const engine::Type& type) {
    auto& byPath = _defaultAllRes[&type];
    if (auto it = byPath.find(path); it != byPath.end()) {
        return it->second;
    }
    std::vector<engine::Ref<engine::Object>> assets;
    // The list holds one asset at most, and is empty when the load gives null.
    if (engine::Object* asset = engine::Resources::Load(path, type)) {
        assets.emplace_back(asset);
    }
    return byPath.emplace(path, std::move(assets)).first->second;
}

}  // namespace orv
