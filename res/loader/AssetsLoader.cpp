/*
 * Loads all assets of one type from a bundle and hands them out as a single array object. Init
 * records the bundle, then Load or LoadAsync obtains it, and both end in FinishWith on success or
 * OnFinish(nullptr) on failure. The array keeps Refs rather than ownership, so disposal has to
 * free the elements explicitly.
 */
#include "res/loader/AssetsLoader.h"

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetRequests.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "res/loader/AssetBundleLoader.h"
#include "res/loader/AssetLoader.h"
#include "res/loader/AssetLoaderBundle.h"
#include "res/loader/BundleLocation.h"

namespace orv {

AssetArray::AssetArray(const engine::Type& elementType, const std::vector<engine::Object*>& assets)
    : _elementType(&elementType), _assets(assets.begin(), assets.end()) {}

std::vector<engine::Object*> AssetArray::Objects() const {
    std::vector<engine::Object*> result;
    result.reserve(_assets.size());
    for (const auto& asset : _assets) {
        result.push_back(asset.Get());
    }
    return result;
}

std::shared_ptr<AssetsLoader> AssetsLoader::Loader(const std::string& url, const engine::Type& type,
                                                   orv::LoaderMode loaderMode) {
    return AutoNew<AssetsLoader>(url, type, loaderMode);
}

void AssetsLoader::Init(const std::string& url, const engine::Type& type,
                        orv::LoaderMode loaderMode) {
    AbstractLoader::Init(url, type, loaderMode);
    GetDependency() = AssetBundleDependency(url);
    // Clears the array of any earlier use, so DoDispose cannot act on assets that this load did
    // not produce.
    _array.reset();
}

void AssetsLoader::FinishWith(const std::vector<engine::Object*>& assets) {
    // The member must own the array before OnFinish runs, since OnFinish receives only a raw
    // pointer.
    _array = std::make_shared<AssetArray>(*Type(), assets);
    OnFinish(_array.get());
}

void AssetsLoader::Load() {
    engine::AssetBundle* bundle = LoadBundleSync(*GetDependency());
    if (!bundle) {
        LogMissingAsset(Url(), *GetDependency(), *Type(), nullptr);
        OnFinish(nullptr);
        return;
    }
    FinishWith(bundle->LoadAllAssets(*Type()));
}

void AssetsLoader::LoadAsync() {
    engine::Behaviour* host = LoaderRoutineHost(GetType().Name());
    if (!host) {
        OnFinish(nullptr);
        return;
    }
    host->StartRoutine(LoadRoutine(std::static_pointer_cast<AssetsLoader>(shared_from_this())));
}

// The shared pointer lives in the routine's frame and keeps the loader, with the record passed by
// reference below, alive across every wait.
engine::Routine AssetsLoader::LoadRoutine(std::shared_ptr<AssetsLoader> self) {
    engine::Ref<engine::AssetBundle> bundle;
    co_await LoadBundleAsync(*self->GetDependency(), bundle);
    if (!bundle) {
        LogMissingAsset(self->Url(), *self->GetDependency(), *self->Type(), nullptr);
        self->OnFinish(nullptr);
        co_return;
    }
    auto request = bundle->LoadAllAssetsAsync(*self->Type());
    // The wait comes before the test, so at least one frame passes even when the request is done
    // immediately.
    do {
        co_await engine::NextFrame{};
    } while (!request->IsDone());
    if (!bundle) {
        // Unloaded while the assets were read: nothing to hand out.
        self->OnFinish(nullptr);
        co_return;
    }
    self->FinishWith(request->GetAllAssets());
}

void AssetsLoader::DoDispose() {
    if (IsTrulySuccess() && _array && IsUnloadableType(*Type())) {
        // Testing before decrementing keeps the unsigned index in range: length 3 visits 2, 1, 0,
        // and length 0 visits nothing.
        for (std::size_t i = _array->Length(); i-- > 0;) {
            engine::Resources::UnloadAsset(_array->At(i));
        }
    }
    // The array itself stays with the loader: the callbacks of an abandoned
    // twin, which run after its disposal, still read it.
}

}  // namespace orv
