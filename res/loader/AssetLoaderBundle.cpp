/*
 * Finds the bundle behind an asset path and obtains it through the bundle loader, at once or
 * spread over frames. The record starts unheld; a load function copies the loader's outcome into
 * it, and that flag later decides whether a reference is given back.
 */
#include "res/loader/AssetLoaderBundle.h"

#include "core/log/OrvLog.h"
#include "engine/assets/AssetBundle.h"
#include "res/ResModule.h"
#include "res/loader/AssetBundleLoader.h"

namespace orv {

Dependency AssetBundleDependency(const std::string& assetPath) {
    return Dependency(&AssetBundleLoader::StaticType(), ResModule::GetABUrl(assetPath, false),
                      &engine::AssetBundle::StaticType(), false);
}

engine::AssetBundle* LoadBundleSync(Dependency& dependency) {
    auto loader = AssetBundleLoader::Loader(dependency.Url, orv::LoaderMode::Sync);
    if (!loader) {
        return nullptr;
    }
    loader->Start();
    dependency.IsSuccess = loader->IsSuccess();
    return dependency.IsSuccess ? engine::Cast<engine::AssetBundle>(loader->ResultObject())
                                : nullptr;
}

// Both parameters are references kept across suspensions, so the awaiting routine must keep the
// record and the Ref alive until this one ends.
engine::Routine LoadBundleAsync(Dependency& dependency, engine::Ref<engine::AssetBundle>& bundle) {
    bundle = nullptr;
    auto loader = AssetBundleLoader::Loader(dependency.Url, orv::LoaderMode::Async);
    if (!loader) {
        co_return;
    }
    loader->Start();
    // A loader already complete after Start skips the wait, and the bundle is handed over without
    // losing a frame.
    while (!loader->IsCompleted()) {
        co_await engine::NextFrame{};
    }
    dependency.IsSuccess = loader->IsSuccess();
    if (dependency.IsSuccess) {
        bundle = engine::Cast<engine::AssetBundle>(loader->ResultObject());
    }
}

void LogMissingAsset(const std::string& assetPath, const Dependency& dependency,
                     const engine::Type& type, const engine::AssetBundle* loaded) {
    // The null test comes first because Contains needs a loaded bundle.
    const char* why = !loaded ? "the bundle did not load"
                      : loaded->Contains(ResModule::GetResName(assetPath))
                          ? "the bundle's asset of that name does not read as that type"
                          : "the bundle has no such asset";
    OrvLog::Error("AssetLoader", "cannot load asset {0} as {1} from bundle {2}: {3}", assetPath,
                  type.Name(), dependency.Url, why);
}

}  // namespace orv
