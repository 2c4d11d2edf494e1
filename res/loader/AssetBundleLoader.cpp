/*
 * Opens an asset bundle once its direct dependencies are loaded, either within one call or in a
 * routine spread over frames. Init copies the dependency paths out of the class-wide manifest, so
 * LoadManifest has to succeed before loaders are created; without a manifest a bundle is treated
 * as having no dependencies. Both ways of loading then check for a web record, load the
 * dependencies through further loaders of this class, resolve the file location and open it. They
 * end in OnFinish, with null when there is no bundle of their own to hand over.
 * _assetBundleCreateRequest links the two: a synchronous load uses it to take over an asynchronous
 * one under way.
 */
#include "res/loader/AssetBundleLoader.h"

#include "core/OrvDef.h"
#include "core/log/OrvLog.h"
#include "download/ResDownloader.h"
#include "engine/PreferenceStore.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetRequests.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "res/loader/AssetBundleManifestLoader.h"
#include "res/loader/BundleLocation.h"

namespace orv {

using engine::AssetBundle;

std::shared_ptr<AssetBundleLoader> AssetBundleLoader::Loader(const std::string& url,
                                                             orv::LoaderMode loaderMode) {
    return AutoNew<AssetBundleLoader>(url, AssetBundle::StaticType(), loaderMode);
}

bool AssetBundleLoader::LoadManifest(bool reload) {
    if (_manifest && !reload) {
        return true;
    }
    // Synchronous, because the result is read straight after Start with no chance to wait for it.
    auto loader =
        AssetBundleManifestLoader::Loader(OrvDef::GetBuildPlatformName(), orv::LoaderMode::Sync);
    if (loader) {
        loader->Start();
    }
    if (!loader || !loader->IsSuccess() || !loader->Res()) {
        OrvLog::Error("AssetBundleLoader", "Load Manifest Failed");
        return false;
    }
    _manifest = loader->Res();
    return true;
}

// Init uses the direct dependencies only, as each dependency's loader brings in its own in turn.
// If A needs B and B needs C, this gives B for A, while GetAllABDependencies gives both B and C.
std::vector<std::string> AssetBundleLoader::GetABDependencies(const std::string& url) {
    return _manifest ? _manifest->GetDirectDependencies(url) : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleLoader::GetAllABDependencies(const std::string& url) {
    return _manifest ? _manifest->GetAllDependencies(url) : std::vector<std::string>{};
}

// Loaders already created keep their records, but one created between this call and the next
// LoadManifest gets none.
void AssetBundleLoader::Clear() {
    _manifest.Reset();
}

engine::AssetBundleManifest* AssetBundleLoader::Manifest() {
    return _manifest.Get();
}

void AssetBundleLoader::Init(const std::string& url, const engine::Type& type,
                             orv::LoaderMode loaderMode) {
    AbstractLoader::Init(url, type, loaderMode);
    auto& records = Dependencies();
    // Cleared first so that a repeated Init does not list a dependency twice. The records start as
    // unsuccessful, and ReleaseByDependency passes over them until a load has marked them.
    records.clear();
    for (auto& dependency : GetABDependencies(url)) {
        records.emplace_back(&AssetBundleLoader::StaticType(), std::move(dependency),
                             &AssetBundle::StaticType(), false);
    }
}

// Nothing is cancelled, whatever the name suggests: the request stays set, and the routine waiting
// for it still goes on to its own OnFinish.
AssetBundle* AssetBundleLoader::AbortAsync() {
    return _assetBundleCreateRequest ? _assetBundleCreateRequest->GetAssetBundle() : nullptr;
}

bool AssetBundleLoader::StartWebDownloadSync() {
    auto record = FindWebRecord(Url(), GetType().Name());
    if (!record) {
        return false;
    }
    // A refused record ends the load as failed without any download. It still returns true,
    // because the loader has finished and Load must not go on to the file.
    if (record->refused) {
        OnFinish(nullptr);
        return true;
    }
    OrvLog::Warning(GetType().Name(),
                    "Load asset bundle sync, but is's web, try to download web res [{0}], md5 "
                    "[{1}], path [{2}].",
                    record->res, record->md5, Url());
    // The downloader deletes the web record once the file has landed.
    if (auto downloader =
            ResDownloader::Loader(record->address, record->md5, record->filePath, Url(), "")) {
        downloader->Start();
    }
    OnFinish(nullptr);
    return true;
}

// Runs start to end in the calling frame. The dependencies come first, so that objects in this
// bundle can find what they refer to in the others.
void AssetBundleLoader::Load() {
    if (StartWebDownloadSync()) {
        return;
    }
    std::vector<std::shared_ptr<AssetBundleLoader>> loaders;
    for (const auto& record : Dependencies()) {
        auto loader = Loader(record.Url, GetLoaderMode());
        if (loader) {
            loader->Start();
        }
        // A null loader is stored as well, to keep loaders[i] lined up with records[i].
        loaders.push_back(loader);
    }
    bool allLoaded = true;
    auto& records = Dependencies();
    // Each record gets its own outcome, even after a failure. If the second of three dependencies
    // fails, the flags read true, false, true: the bundle fails, yet the first and third are still
    // marked as held and can be released later.
    for (std::size_t i = 0; i < records.size() && i < loaders.size(); ++i) {
        records[i].IsSuccess = loaders[i] && loaders[i]->IsSuccess();
        allLoaded = allLoaded && records[i].IsSuccess;
    }
    if (!allLoaded) {
        OnFinish(nullptr);
        return;
    }
    auto location = BundleLocation(Url());
    if (!location) {
        OrvLog::Warning(GetType().Name(), "res info [{0}] is null.", Url());
        OnFinish(nullptr);
        return;
    }
    // A pending asynchronous load of the same bundle is taken over rather
    // than opening the file a second time.
    if (auto pending = GetTmpLoader<AssetBundleLoader>(Url(), orv::Pool::Async, *Type());
        pending && pending->_assetBundleCreateRequest) {
        // A request that yields no bundle falls through to opening the file directly.
        if (AssetBundle* bundle = pending->AbortAsync()) {
            OnFinish(bundle);
            return;
        }
    }
    OnFinish(AssetBundle::LoadFromFile(*location));
}

// Without a host to run the routine, the loader finishes as failed at once, so that nobody waits
// for a completion that cannot come.
void AssetBundleLoader::LoadAsync() {
    engine::Behaviour* host = LoaderRoutineHost(GetType().Name());
    if (!host) {
        OnFinish(nullptr);
        return;
    }
    host->StartRoutine(
        LoadRoutine(std::static_pointer_cast<AssetBundleLoader>(shared_from_this())));
}

// Static, with the loader passed as a shared pointer by value: the coroutine frame owns that copy,
// so the loader outlives every suspension even if its pools let it go. A member coroutine would
// keep only a bare this.
engine::Routine AssetBundleLoader::LoadRoutine(std::shared_ptr<AssetBundleLoader> self) {
    const std::string tag = self->GetType().Name();
    if (auto record = FindWebRecord(self->Url(), tag)) {
        if (record->refused) {
            self->OnFinish(nullptr);
            co_return;
        }
        auto downloader =
            ResDownloader::Loader(record->address, record->md5, record->filePath, "", "");
        if (!downloader) {
            self->OnFinish(nullptr);
            co_return;
        }
        downloader->Start();
        while (!downloader->IsCompleted()) {
            co_await engine::NextFrame{};
        }
        if (!downloader->IsSuccess()) {
            self->OnFinish(nullptr);
            co_return;
        }
        // Reached only after a successful download. The failing paths above return with the key
        // still stored, so a later request can try the download again.
        engine::PreferenceStore::DeleteKey(record->key);
    }

    std::vector<std::shared_ptr<AssetBundleLoader>> loaders;
    // All dependencies are started before the first wait, so they load side by side instead of one
    // after the other.
    for (std::size_t i = 0; i < self->Dependencies().size(); ++i) {
        auto loader = Loader(self->Dependencies()[i].Url, orv::LoaderMode::Async);
        if (loader) {
            loader->Start();
        }
        loaders.push_back(loader);
    }
    bool allLoaded = true;
    // Waiting in list order costs nothing extra: the total is set by the slowest dependency. A
    // failure does not end the loop, since each record needs its final outcome.
    for (std::size_t i = 0; i < loaders.size(); ++i) {
        auto loader = loaders[i];
        if (loader) {
            while (!loader->IsCompleted()) {
                co_await engine::NextFrame{};
            }
        }
        bool loaded = loader && loader->IsSuccess();
        // The list is fetched afresh and its size tested after the wait, because other code may
        // have run and changed it while the routine was suspended.
        if (i < self->Dependencies().size()) {
            self->Dependencies()[i].IsSuccess = loaded;
        }
        allLoaded = allLoaded && loaded;
    }
    if (!allLoaded) {
        self->OnFinish(nullptr);
        co_return;
    }

    auto location = BundleLocation(self->Url());
    if (!location) {
        OrvLog::Warning(tag, "res info [{0}] is null.", self->Url());
        self->OnFinish(nullptr);
        co_return;
    }
    // A synchronous load finished it meanwhile: share that bundle instead of
    // opening the file twice.
    if (GetCacheLoader<AssetBundleLoader>(self->Url(), *self->Type())) {
        self->OnFinish(nullptr);
        co_return;
    }
    // At least one frame, even when the loading thread is quicker: an
    // asynchronous load never finishes inside Start.
    auto request = AssetBundle::LoadFromFileAsync(*location);
    self->_assetBundleCreateRequest = request;
    do {
        co_await engine::NextFrame{};
    } while (!request->IsDone());
    AssetBundle* bundle = request->GetAssetBundle();
    // Cleared before OnFinish, so that a synchronous load begun from within it does not take over
    // a request whose bundle has already been handed out.
    self->_assetBundleCreateRequest.reset();
    self->OnFinish(bundle);
}

// Only a loader that passes IsTrulySuccess unloads the bundle. The dependency records are not
// touched here.
void AssetBundleLoader::DoDispose() {
    if (!IsTrulySuccess()) {
        return;
    }
    if (auto* bundle = engine::Cast<AssetBundle>(ResultObject())) {
        bundle->Unload(true);
    }
}

}  // namespace orv
