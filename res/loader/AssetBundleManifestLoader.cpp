/*
 * Opens the manifest bundle and offers the manifest inside it as the loader's result, in one call
 * or over several frames. The result is the manifest object, not the bundle, so the bundle is kept
 * separately in _manifestBundle for DoDispose to close. No dependencies are looked up here, since
 * the manifest is itself the source of that information. AssetBundleLoader::LoadManifest uses the
 * synchronous way and reads the result through Res.
 */
#include "res/loader/AssetBundleManifestLoader.h"

#include "core/log/OrvLog.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetRequests.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "res/loader/BundleLocation.h"

namespace orv {

using engine::AssetBundle;
using engine::AssetBundleManifest;

std::shared_ptr<AssetBundleManifestLoader> AssetBundleManifestLoader::Loader(
    const std::string& url, orv::LoaderMode loaderMode) {
    return AutoNew<AssetBundleManifestLoader>(url, AssetBundleManifest::StaticType(), loaderMode);
}

// LoadManifest treats a null from here as a failed load.
AssetBundleManifest* AssetBundleManifestLoader::Res() const {
    return engine::Cast<AssetBundleManifest>(ResultObject());
}

void AssetBundleManifestLoader::Load() {
    auto location = BundleLocation(Url());
    if (!location) {
        OrvLog::Error(GetType().Name(), "res info is null.");
        OnFinish(nullptr);
        return;
    }
    // Stored in the member before the entry is read: if the manifest entry is missing, the loader
    // finishes with null but can still close the bundle later.
    _manifestBundle = AssetBundle::LoadFromFile(*location);
    engine::Object* manifest = nullptr;
    if (_manifestBundle) {
        manifest = _manifestBundle->LoadAsset(AssetBundleManifest::kEntryName,
                                              AssetBundleManifest::StaticType());
    }
    OnFinish(manifest);
}

void AssetBundleManifestLoader::LoadAsync() {
    engine::Behaviour* host = LoaderRoutineHost(GetType().Name());
    if (!host) {
        OnFinish(nullptr);
        return;
    }
    host->StartRoutine(
        LoadRoutine(std::static_pointer_cast<AssetBundleManifestLoader>(shared_from_this())));
}

// Waits twice, for the bundle file and then for the manifest entry, with at least one frame each,
// so a successful load takes two frames or more. The self copy keeps the loader alive throughout.
engine::Routine AssetBundleManifestLoader::LoadRoutine(
    std::shared_ptr<AssetBundleManifestLoader> self) {
    auto location = BundleLocation(self->Url());
    if (!location) {
        OrvLog::Error(self->GetType().Name(), "res info is null.");
        self->OnFinish(nullptr);
        co_return;
    }
    auto bundleRequest = AssetBundle::LoadFromFileAsync(*location);
    do {
        co_await engine::NextFrame{};
    } while (!bundleRequest->IsDone());
    self->_manifestBundle = bundleRequest->GetAssetBundle();
    if (!self->_manifestBundle) {
        self->OnFinish(nullptr);
        co_return;
    }
    auto assetRequest = self->_manifestBundle->LoadAssetAsync(AssetBundleManifest::kEntryName,
                                                              AssetBundleManifest::StaticType());
    do {
        co_await engine::NextFrame{};
    } while (!assetRequest->IsDone());
    engine::Object* manifest = assetRequest->GetAsset();
    // A synchronous load finished first: give this copy up and share that one.
    if (manifest && GetCacheLoader<AssetBundleManifestLoader>(self->Url(), *self->Type())) {
        self->_manifestBundle->Unload(true);
        // Dropped after unloading, so that DoDispose finds nothing left to unload a second time.
        self->_manifestBundle.Reset();
        manifest = nullptr;
    }
    self->OnFinish(manifest);
}

// Tests the bundle itself, not the loader's success, because a bundle can be open although no
// manifest was found in it.
void AssetBundleManifestLoader::DoDispose() {
    if (auto* bundle = _manifestBundle.Get()) {
        bundle->Unload(true);
    }
    _manifestBundle.Reset();
}

}  // namespace orv
