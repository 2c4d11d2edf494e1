#pragma once
// Loads one asset bundle, after loading (and holding) every bundle it depends
// on directly according to the manifest. The bundle is found in the data
// directory first and in the package second; a bundle recorded as a web
// resource is downloaded first (an asynchronous request waits for it; a
// synchronous request starts the download and fails). The key url is a bundle
// path; the result is an engine::AssetBundle, unloaded with its objects when
// the loader is disposed.
//
// Class-wide, the loaded manifest: LoadManifest reads it once per run
// through the manifest loader, which keeps it (its reference is never given
// back; ReleaseAll frees it at a restart). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "res/loader/AbstractLoader.h"

namespace orv {

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleManifest;
class Routine;
}  // namespace engine

class AssetBundleLoader : public AbstractLoader {
    ORV_TYPE(AssetBundleLoader, AbstractLoader)
public:
    AssetBundleLoader() = default;

    // AutoNew with this class and the bundle type: retained once.
    static std::shared_ptr<AssetBundleLoader> Loader(const std::string& url,
                                                     orv::LoaderMode loaderMode);

    // True when a manifest is there (and reload is false) or could be loaded;
    // a failed load logs "Load Manifest Failed" and keeps the old manifest.
    static bool LoadManifest(bool reload);
    static bool ReloadManifest() { return LoadManifest(true); }
    // Bundle paths from the manifest; empty without one.
    static std::vector<std::string> GetABDependencies(const std::string& url);
    static std::vector<std::string> GetAllABDependencies(const std::string& url);
    // Forgets the manifest.
    static void Clear();
    static engine::AssetBundleManifest* Manifest();

    // The base Init, then one record per direct dependency, not yet held.
    void Init(const std::string& url, const engine::Type& type,
              orv::LoaderMode loaderMode) override;
    // The bundle of the pending asynchronous engine request, completed now;
    // null when there is none.
    engine::AssetBundle* AbortAsync();

protected:
    void Load() override;
    void LoadAsync() override;
    void DoDispose() override;
    bool IsBundleLoader() const override { return true; }

private:
    static engine::Routine LoadRoutine(std::shared_ptr<AssetBundleLoader> self);
    // True when the url has a web record; its download is then started and
    // the loader has finished.
    bool StartWebDownloadSync();

    static inline engine::Ref<engine::AssetBundleManifest> _manifest;
    std::shared_ptr<engine::AssetBundleCreateRequest> _assetBundleCreateRequest;
};

}  // namespace orv
