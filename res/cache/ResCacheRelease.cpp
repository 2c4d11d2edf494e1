// Release helpers over the cache pool.

#include <algorithm>

#include "engine/assets/AssetBundle.h"
#include "res/cache/ResCache.h"
#include "res/loader/AssetBundleLoader.h"
#include "res/loader/AssetLoader.h"

namespace orv {

// Gives cached loaders' references back by path, for assets and for bundles; a path with no cached
// loader is skipped.
void ResCache::ReleaseAssets(const std::vector<std::string>& paths,
                             const std::vector<const engine::Type*>& types) {
    // Paths and types pair up by index, and the longer list is cut: three paths with two types
    // handle only the first two. A null type skips its pair.
    const std::size_t count = std::min(paths.size(), types.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!types[i]) {
            continue;
        }
        if (auto loader = AbstractLoader::GetCacheLoader<AssetLoader>(paths[i], *types[i])) {
            loader->Release();
        }
    }
}

void ResCache::ReleaseABs(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        if (auto loader = AbstractLoader::GetCacheLoader<AssetBundleLoader>(
                path, engine::AssetBundle::StaticType())) {
            loader->Release();
        }
    }
}

}  // namespace orv
