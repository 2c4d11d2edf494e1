#pragma once
// Loads the bundle manifest from the manifest bundle, whose resource path is
// the platform name. The manifest bundle stays open while the loader lives.
// Main thread only.

#include <memory>
#include <string>

#include "res/loader/AbstractLoader.h"

namespace orv {

namespace engine {
class AssetBundle;
class AssetBundleManifest;
class Routine;
}  // namespace engine

class AssetBundleManifestLoader : public AbstractLoader {
    ORV_TYPE(AssetBundleManifestLoader, AbstractLoader)
public:
    AssetBundleManifestLoader() = default;

    // AutoNew with this class and the manifest type: retained once.
    static std::shared_ptr<AssetBundleManifestLoader> Loader(const std::string& url,
                                                             orv::LoaderMode loaderMode);

    // The result when it is a manifest.
    engine::AssetBundleManifest* Res() const;

protected:
    void Load() override;
    void LoadAsync() override;
    void DoDispose() override;

private:
    static engine::Routine LoadRoutine(std::shared_ptr<AssetBundleManifestLoader> self);

    engine::Ref<engine::AssetBundle> _manifestBundle;
};

}  // namespace orv
