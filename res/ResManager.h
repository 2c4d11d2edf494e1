#pragma once
// The resource facade for scripts and framework components: asset loads with
// and without callbacks, locality of bundles, lazy-download resets, single
// downloads and housekeeping. It keeps no state; everything forwards to the
// loaders, the resolver, the downloader and the resource module.
//
// References: a load with a callback hands the caller one reference to the
// cached loader (see ResManagerTypes.h). The synchronous loads without a
// callback keep the reference they take: the asset stays loaded for good.
//
// Generic operations come as templates over the asset type and in an
// engine::Type form for the script bindings. Paths are asset paths unless
// named a bundle path. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "res/ResManagerTypes.h"
#include "res/loader/AssetsLoader.h"

namespace orv {

class ResManager {
public:
    ResManager() = delete;

    // ---- loading -----------------------------------------------------------

    // Synchronous; the asset or null.
    static engine::Object* LoadAsset(const std::string& path, const engine::Type& type);
    template <class T>
    static T* LoadAsset(const std::string& path) {
        return engine::Cast<T>(LoadAsset(path, T::StaticType()));
    }
    // Synchronous; the callback runs before the call returns.
    static void LoadAsset(const std::string& path, const engine::Type& type, LoadDelegate callback);
    template <class T>
    static void LoadAsset(const std::string& path, LoadDelegate callback) {
        LoadAsset(path, T::StaticType(), std::move(callback));
    }
    // The callback runs in a later frame, or at once when the asset is loaded
    // already (or the path is empty).
    static void LoadAssetAsync(const std::string& path, const engine::Type& type,
                               LoadDelegate callback);
    template <class T>
    static void LoadAssetAsync(const std::string& path, LoadDelegate callback) {
        LoadAssetAsync(path, T::StaticType(), std::move(callback));
    }

    // Every asset of the type in the asset's bundle. Null on failure; an
    // empty array when the bundle has none of the type.
    static AssetArray* LoadAllAssets(const std::string& path, const engine::Type& type);
    template <class T>
    static std::optional<std::vector<T*>> LoadAllAssets(const std::string& path) {
        AssetArray* array = LoadAllAssets(path, T::StaticType());
        return array ? std::optional(array->As<T>()) : std::nullopt;
    }
    static void LoadAllAssets(const std::string& path, const engine::Type& type,
                              LoadAllDelegate callback);
    template <class T>
    static void LoadAllAssets(const std::string& path, LoadAllDelegate callback) {
        LoadAllAssets(path, T::StaticType(), std::move(callback));
    }
    static void LoadAllAssetsAsync(const std::string& path, const engine::Type& type,
                                   LoadAllDelegate callback);
    template <class T>
    static void LoadAllAssetsAsync(const std::string& path, LoadAllDelegate callback) {
        LoadAllAssetsAsync(path, T::StaticType(), std::move(callback));
    }

    // TryLoadRes of the asset's bundle.
    static void TryLoadAsset(const std::string& url, LoadDelegate callback);
    // Loads (or downloads) the bundle and its dependencies without keeping
    // them: the reference taken is given back before the callback, which
    // gets (success, null, the cached bundle loader or null).
    static void TryLoadRes(const std::string& url, LoadDelegate callback);

    // ---- locality and lazy downloads --------------------------------------

    // False for an empty path, or when the bundle or any bundle it depends on
    // has a web record.
    static bool IsLocalRes(const std::string& abUrl);
    static bool IsLocalAsset(const std::string& path);
    // False when any bundle of the paths (with dependencies) has a web record;
    // true for an empty list.
    static bool IsLocalAssets(const std::vector<std::string>& paths);
    // Marks the asset's bundle and its dependencies that are web entries of
    // the data index for a lazy download again ("__lazy_lua_download__"
    // records) and deletes their data copies. Nothing while an update runs
    // or without a data index.
    static void ResetLazyDownload(const std::string& path);

    // ---- downloads (each joins the downloader already running for url) ----

    // Stored at the data resource root + filePath, checked against md5.
    static void DownloadRes(const std::string& url, const std::string& md5,
                            const std::string& filePath, DownloadDelegate callback,
                            DownloadProgressDelegate progressCallback);
    // Stored at the data directory + "/" + filePath, checked against md5.
    static void DownloadFile(const std::string& url, const std::string& md5,
                             const std::string& filePath, DownloadDelegate callback,
                             DownloadProgressDelegate progressCallback);
    // Kept in memory, not checked.
    static void DownloadBytes(const std::string& url, DownloadBytesDelegate callback,
                              DownloadProgressDelegate progressCallback);
    // The body as UTF-8 text on Success; an empty text otherwise.
    static void DownloadString(const std::string& url, DownloadStringDelegate callback,
                               DownloadProgressDelegate progressCallback);

    // ---- housekeeping and queries -----------------------------------------

    static void ForceGCCollect();
    static void DisposeUnusedLoaders();
    // Loads the shader bundles into the shader cache again.
    static void PreloadShaders();
    // The resource module's configuration preload: callback gets (every
    // configured bundle loaded, null, null); false at once without a module.
    static void PreloadABsAsync(LoadDelegate callback);
    // Per-resource progress, forwarded to the resource module (nothing
    // without one).
    static void AddDownloadProgressCallback(const std::string& key,
                                            DownloadResProgressDelegate callback);
    static void DelDownloadProgressCallback(const std::string& key);

    // The bundles of the paths with all their dependencies, each once.
    static std::vector<std::string> GetAllABUrls(const std::vector<std::string>& paths);
    // The asset's bundle followed by every bundle it depends on; empty for
    // an empty path.
    static std::vector<std::string> GetAllABDependenciesUrl(const std::string& path);

    // Authoring tool: from a JSON array of groups of asset paths, the Lua
    // text listing per group the "_web" bundles first needed by that group,
    // written to the debug log and to AppPath + "/RecycleBin/" + path
    // (replaced; no folder is created). False, with an error line, for a
    // text that is not such an array or a file that cannot be written (on
    // the device the folder is read-only, in a zip package it cannot exist).
    static bool ResPriority(const std::string& js, const std::string& path);
    // The text ResPriority writes; nothing for a malformed js.
    static std::optional<std::string> ResPriorityText(const std::string& js);
};

}  // namespace orv
