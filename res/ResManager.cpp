/*
 * Forwards asset loads, bundle loads and housekeeping to the loaders, the shader cache and the
 * resource module. Asset loads with a callback go through LoadWithCallback: it answers from the
 * loader cache when it can, otherwise it starts a loader and looks in the cache again once that
 * loader finishes. Loads without a callback start a synchronous loader and read its result
 * straight after. Where no loader or module can be had, a callback still gets an answer, (false,
 * null, null).
 */
#include "res/ResManager.h"
#include "engine/assets/AssetBundle.h"
#include "res/ResModule.h"
#include "res/lifetime/ShaderCache.h"
#include "res/loader/AssetBundleLoader.h"
#include "res/loader/AssetLoader.h"
#include "res/loader/AssetsLoader.h"

namespace orv {

namespace {

// Obtains the loader, and on its finish hands the caller the cached loader
// of the key rather than the one obtained here: that one may have been
// merged into a twin that finished first.
template <class LoaderT, class Result, class Callback>
void LoadWithCallback(const std::string& path, const engine::Type& type, orv::LoaderMode mode,
                      Callback callback) {
    // Loaded already (the common case): the caller gets its reference and
    // its answer at once, without a loader start or a callback record.
    if (std::shared_ptr<AbstractLoader> cached =
            AbstractLoader::TakeCacheLoader<LoaderT>(path, type)) {
        if (callback) {
            callback(!cached->IsError(), engine::Cast<Result>(cached->ResultObject()), cached);
        }
        return;
    }
    auto loader = LoaderT::Loader(path, type, mode);
    // Answered at once as a failure; with no loader there is nothing for the caller to release.
    if (!loader) {
        if (callback) {
            callback(false, nullptr, nullptr);
        }
        return;
    }
    // Registered before Start because a synchronous load has to answer before the call returns.
    // The type is captured by address, so it must outlive an asynchronous load; the path is
    // copied.
    loader->AddCallback(
        [path, type = &type, callback = std::move(callback)](bool isSuccess, engine::Object*) {
            std::shared_ptr<AbstractLoader> cached =
                AbstractLoader::GetCacheLoader<LoaderT>(path, *type);
            if (!callback) {
                return;
            }
            // Nothing is cached under this key, so the caller gets the reported outcome with no
            // object and no loader to release.
            if (!cached) {
                callback(isSuccess, nullptr, nullptr);
                return;
            }
            callback(isSuccess, engine::Cast<Result>(cached->ResultObject()), cached);
        });
    loader->Start();
}

}  // namespace

engine::Object* ResManager::LoadAsset(const std::string& path, const engine::Type& type) {
    auto loader = AssetLoader::Loader(path, type, orv::LoaderMode::Sync);
    if (!loader) {
        return nullptr;
    }
    // With the Sync mode the load is over when Start returns; reading the result on the next line
    // depends on that.
    loader->Start();
    return loader->ResultObject();
}

void ResManager::LoadAsset(const std::string& path, const engine::Type& type,
                           LoadDelegate callback) {
    LoadWithCallback<AssetLoader, engine::Object>(path, type, orv::LoaderMode::Sync,
                                                  std::move(callback));
}

void ResManager::LoadAssetAsync(const std::string& path, const engine::Type& type,
                                LoadDelegate callback) {
    LoadWithCallback<AssetLoader, engine::Object>(path, type, orv::LoaderMode::Async,
                                                  std::move(callback));
}

AssetArray* ResManager::LoadAllAssets(const std::string& path, const engine::Type& type) {
    auto loader = AssetsLoader::Loader(path, type, orv::LoaderMode::Sync);
    if (!loader) {
        return nullptr;
    }
    loader->Start();
    return engine::Cast<AssetArray>(loader->ResultObject());
}

void ResManager::LoadAllAssets(const std::string& path, const engine::Type& type,
                               LoadAllDelegate callback) {
    LoadWithCallback<AssetsLoader, AssetArray>(path, type, orv::LoaderMode::Sync,
                                               std::move(callback));
}

void ResManager::LoadAllAssetsAsync(const std::string& path, const engine::Type& type,
                                    LoadAllDelegate callback) {
    LoadWithCallback<AssetsLoader, AssetArray>(path, type, orv::LoaderMode::Async,
                                               std::move(callback));
}

void ResManager::TryLoadAsset(const std::string& url, LoadDelegate callback) {
    // An empty url is passed on unresolved, so TryLoadRes alone decides how it is answered.
    TryLoadRes(url.empty() ? url : ResModule::GetABUrl(url, false), std::move(callback));
}

void ResManager::TryLoadRes(const std::string& url, LoadDelegate callback) {
    auto loader = AssetBundleLoader::Loader(url, orv::LoaderMode::Async);
    if (!loader) {
        if (callback) {
            callback(false, nullptr, nullptr);
        }
        return;
    }
    loader->AddCallback([url, callback = std::move(callback)](bool isSuccess, engine::Object*) {
        std::shared_ptr<AbstractLoader> cached = AbstractLoader::GetCacheLoader<AssetBundleLoader>(
            url, engine::AssetBundle::StaticType());
        // The reference goes back before the callback runs, so this callback must not release the
        // loader again, unlike one given to LoadAsset. The local pointer still keeps the loader
        // object alive during the call.
        if (cached) {
            cached->Release();
        }
        if (callback) {
            callback(isSuccess, nullptr, cached);
        }
    });
    loader->Start();
}

void ResManager::ForceGCCollect() {
    AbstractLoader::ForceGCCollect();
}

void ResManager::DisposeUnusedLoaders() {
    AbstractLoader::DisposeUnusedLoaders();
}

void ResManager::PreloadShaders() {
    ShaderCache::Initialize();
}

void ResManager::PreloadABsAsync(LoadDelegate callback) {
    if (ResModule* module = ResModule::Instance()) {
        module->PreloadABsAsync(std::move(callback));
    } else if (callback) {
        callback(false, nullptr, nullptr);
    }
}

}  // namespace orv
