/*
 * Loads a single asset out of the bundle that contains it. Init works out that bundle from the
 * url, Load and LoadRoutine get it loaded and ask it for the asset by its resource name, and both
 * report the outcome through OnFinish. A missing bundle or asset is logged and finishes the loader
 * with null. On disposal only assets of certain types are unloaded one by one.
 */
#include "res/loader/AssetLoader.h"

#include <array>
#include <string_view>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetRequests.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "res/ResModule.h"
#include "res/loader/AssetBundleLoader.h"
#include "res/loader/AssetLoaderBundle.h"
#include "res/loader/BundleLocation.h"

namespace orv {

// Tells whether an asset may be unloaded on its own. Scene objects and components are refused
// before any name is compared, so a matching name cannot let them through. Otherwise the whole
// base chain is searched: a type derived from Texture fails on its own name, matches on its base
// and gives true.
bool IsUnloadableType(const engine::Type& type) {
    // By name: sprites, clips, controllers and scene data belong to layers
    // above the engine that this library cannot see.
    static constexpr std::array<std::string_view, 9> kNames = {
        "AnimatorController", "AudioClip", "Material",      "SceneData",    "Sprite",
        "TextAsset",          "Texture",   "AnimationClip", "RenderTexture"};
    if (type.IsA(engine::SceneObject::StaticType()) || type.IsA(engine::Component::StaticType())) {
        return false;
    }
    for (const engine::Type* t = &type; t; t = t->Base()) {
        for (std::string_view name : kNames) {
            if (name == t->Name()) {
                return true;
            }
        }
    }
    return false;
}

std::shared_ptr<AssetLoader> AssetLoader::Loader(const std::string& url, const engine::Type& type,
                                                 orv::LoaderMode loaderMode) {
    return AutoNew<AssetLoader>(url, type, loaderMode);
}

void AssetLoader::Init(const std::string& url, const engine::Type& type,
                       orv::LoaderMode loaderMode) {
    AbstractLoader::Init(url, type, loaderMode);
    // Load and LoadRoutine dereference this without testing it, so it has to be set before either
    // runs.
    GetDependency() = AssetBundleDependency(url);
}

void AssetLoader::Load() {
    engine::AssetBundle* bundle = LoadBundleSync(*GetDependency());
    engine::Object* asset =
        bundle ? bundle->LoadAsset(ResModule::GetResName(Url()), *Type()) : nullptr;
    if (!asset) {
        // The bundle is passed along so that the log can tell a missing bundle from a bundle
        // without the asset.
        LogMissingAsset(Url(), *GetDependency(), *Type(), bundle);
    }
    OnFinish(asset);
}

void AssetLoader::LoadAsync() {
    engine::Behaviour* host = LoaderRoutineHost(GetType().Name());
    if (!host) {
        OnFinish(nullptr);
        return;
    }
    host->StartRoutine(LoadRoutine(std::static_pointer_cast<AssetLoader>(shared_from_this())));
}

engine::Routine AssetLoader::LoadRoutine(std::shared_ptr<AssetLoader> self) {
    // Lives in the coroutine frame, so the reference given to LoadBundleAsync stays valid while
    // this routine is suspended.
    engine::Ref<engine::AssetBundle> bundle;
    co_await LoadBundleAsync(*self->GetDependency(), bundle);
    if (!bundle) {
        LogMissingAsset(self->Url(), *self->GetDependency(), *self->Type(), nullptr);
        self->OnFinish(nullptr);
        co_return;
    }
    auto request = bundle->LoadAssetAsync(ResModule::GetResName(self->Url()), *self->Type());
    // Waits before the first test, so the asset is never delivered in the frame that requested it.
    do {
        co_await engine::NextFrame{};
    } while (!request->IsDone());
    engine::Object* asset = request->GetAsset();
    if (!asset) {
        LogMissingAsset(self->Url(), *self->GetDependency(), *self->Type(), bundle.Get());
    }
    self->OnFinish(asset);
}

// The null test has to come before GetType is called on the asset. Assets of other types are left
// alone here and go when their bundle is unloaded with its objects.
void AssetLoader::DoDispose() {
    engine::Object* asset = ResultObject();
    if (IsTrulySuccess() && asset && IsUnloadableType(asset->GetType())) {
        engine::Resources::UnloadAsset(asset);
    }
}

}  // namespace orv
