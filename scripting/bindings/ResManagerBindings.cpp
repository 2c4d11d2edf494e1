// Asset loads from scripts. The asset type is the bound class table (or its
// name): ResManager.LoadAssetAsync("ui/x.png", Texture2D, function(ok, asset,
// loader) ... end). A callback that gets a loader owns one reference to it
// and gives it back with loader:Release(); the leak report counts those
// references (AbstractLoader::ScriptHolds), not those the sync LoadAsset
// without a callback keeps for the framework.

#include <optional>
#include <string>
#include <vector>

#include "res/ResManager.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace {

using AssetList = std::optional<std::vector<engine::Object*>>;

// An all-assets result as scripts get it: a Lua array, or nil on failure.
AssetList ToList(const AssetArray* array) {
    return array ? AssetList(array->Objects()) : std::nullopt;
}

// function(ok, assets or nil, loader or nil).
LoadAllDelegate ToLoadAllDelegate(const bind::LuaFunction& callback) {
    if (!callback) {
        return {};
    }
    return [callback](bool ok, AssetArray* objs, const std::shared_ptr<AbstractLoader>& loader) {
        callback.Call(ok, ToList(objs), loader);
    };
}

}  // namespace

void BindResManager(bind::Registry& registry) {
    using T = const engine::Type*;
    using S = const std::string&;
    registry.StaticClass("ResManager", "Asset loads by asset path.")
        .Static(
            "LoadAsset", [](S path, T type) { return ResManager::LoadAsset(path, *type); },
            "The asset now, or nil.")
        .Static(
            "LoadAsset",
            [](S path, T type, LoadDelegate callback) {
                AbstractLoader::ScriptHolds script;
                ResManager::LoadAsset(path, *type, std::move(callback));
            },
            "Loads now and calls function(ok, asset, loader) before returning.")
        .Static(
            "LoadAssetAsync",
            [](S path, T type, LoadDelegate callback) {
                AbstractLoader::ScriptHolds script;
                ResManager::LoadAssetAsync(path, *type, std::move(callback));
            },
            "Loads in the background; calls function(ok, asset, loader).")
        .Static(
            "LoadAllAssets",
            [](S path, T type) { return ToList(ResManager::LoadAllAssets(path, *type)); },
            "Every asset of the type in the asset's bundle now, or nil.")
        .Static(
            "LoadAllAssets",
            [](S path, T type, const bind::LuaFunction& callback) {
                AbstractLoader::ScriptHolds script;
                ResManager::LoadAllAssets(path, *type, ToLoadAllDelegate(callback));
            },
            "Loads them now and calls function(ok, assets, loader) before returning.")
        .Static(
            "LoadAllAssetsAsync",
            [](S path, T type, const bind::LuaFunction& callback) {
                AbstractLoader::ScriptHolds script;
                ResManager::LoadAllAssetsAsync(path, *type, ToLoadAllDelegate(callback));
            },
            "Loads them in the background; calls function(ok, assets, loader).")
        .Static(
            "TryLoadAsset",
            [](S path, LoadDelegate callback) { ResManager::TryLoadAsset(path, callback); },
            "Loads (or downloads) an asset's bundle without keeping it.")
        .Static(
            "TryLoadRes",
            [](S url, LoadDelegate callback) { ResManager::TryLoadRes(url, callback); },
            "Loads (or downloads) a bundle without keeping it.")
        .Static("IsLocalRes", &ResManager::IsLocalRes, "Whether a bundle needs no download.")
        .Static("IsLocalAsset", &ResManager::IsLocalAsset, "Whether an asset needs no download.")
        .Static("IsLocalAssets", &ResManager::IsLocalAssets, "Whether the assets need no download.")
        .Static("GetAllABDependenciesUrl", &ResManager::GetAllABDependenciesUrl,
                "An asset's bundle and every bundle it depends on.")
        .Static("PreloadABsAsync", &ResManager::PreloadABsAsync,
                "Preloads the configuration's bundles; function(ok, nil, nil) once all have "
                "finished (ok: every one loaded). They stay loaded until the restart.")
        .Static("PreloadShaders", &ResManager::PreloadShaders,
                "Loads the shader bundles into the shader cache again.")
        .Static("ForceGCCollect", &ResManager::ForceGCCollect, "Disposes unused loaders now.")
        .Static("DisposeUnusedLoaders", &ResManager::DisposeUnusedLoaders,
                "Disposes the parked loaders.");
}

}  // namespace orv
