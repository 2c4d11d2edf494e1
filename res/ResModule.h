#pragma once
// The resource module. Its static operations name and find resources:
//   asset path     an asset relative to the hot-resource folder, as authored
//                  ("ui/icons/hero/hero_01.png");
//   bundle path    the lower-case bundle file holding it, relative to the
//                  resource root ("ui/icons/hero.bytes");
//   resource path  any file under the resource root.
// Resolution tests the data directory first and the package second, every
// call anew (nothing is cached). Main thread.
//
// It is also the resource system's manager component in the first scene: it
// hosts every routine of the resource system (asynchronous loads, download
// waits), runs the loaders' periodic collection and the downloader's
// progress pass every frame, and tears the resource system down on reset.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/app/Managers.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"
#include "res/ResInfo.h"
#include "res/ResManagerTypes.h"
#include "res/loader/LoaderTypes.h"

namespace orv {

class AbstractDownloader;
class AbstractLoader;

class ResModule : public engine::Behaviour, public IManager {
    ORV_TYPE(ResModule, engine::Behaviour)
public:
    // ---- the component (ResModuleComponent.cpp) ---------------------------

    // The component, once it has been created; null before and after.
    static ResModule* Instance() { return _instance; }

    // Stops every routine of the resource system, then destroys every
    // downloader and every loader.
    void Reset() override;
    // Loader thresholds from the device memory; identifiers start again.
    void Run() override;

    // The audio manager's per-frame update (after the downloader's progress
    // pass) and its reset (after the shader cache is cleared): set by the
    // layer that has the audio manager (the application shell).
    static void SetAudioHooks(std::function<void()> update, std::function<void()> reset);
    // The web image cache's reset, last of the reset steps: set by the layer
    // that has the web images.
    static void SetWebImageReset(std::function<void()> reset);
    // Releases the rich-text renderer's device resources at the reset (after
    // the shader cache, before the audio reset): set by the application shell.
    static void SetRichTextReset(std::function<void()> reset);

    static void ForceGCCollect();
    // Seconds between two passes of the downloader's progress callbacks.
    static void SetCheckDownloadProgressTime(float interval);
    static void ReleaseByDependency(const Dependency* dependency);
    static void ForceDisposeByDependency(const Dependency* dependency);

    // The bundle path of url followed by every bundle it depends on,
    // directly or not (from the manifest), each once, in first-seen order.
    static std::vector<std::string> GetAllABUrl(const std::string& url, bool isAB);
    // The union of GetAllABUrl over urls, each once, in first-seen order.
    static std::vector<std::string> GetAllABUrls(const std::vector<std::string>& urls, bool isAB);

    // Per-resource download progress (ResModuleProgress.cpp): the callback
    // gets (key, progress) for every progress report of a downloader whose
    // progress key is key (a web bundle's key is its bundle path). Ignored
    // for an empty key, an empty callback or a key already registered.
    void AddDownloadProgressCallback(const std::string& key, DownloadResProgressDelegate callback);
    // Empty or unknown key: nothing.
    void DelDownloadProgressCallback(const std::string& key);
    // Every downloader progress report, with the downloader's progress key.
    void OnDownloadProgress(const std::string& key, float progress);

    // ---- preloads and group downloads (ResModuleGroups.cpp) ---------------

    // The configuration's preloaded bundles: one loader started every 0.1
    // seconds, then a wait for every loader the configuration preloads have
    // started; callback (may be empty) gets (every one of them loaded, null,
    // null). Their references stay until Reset.
    void PreloadABsAsync(LoadDelegate callback);
    // Loads the bundles (repeats once) and holds the group's references to
    // those that loaded; callback gets (all of them loaded, null, null). A
    // group that already has a preload is ignored, its callback never called.
    void PreloadABsAsync(const std::string& group, const std::vector<std::string>& abUrls,
                         LoadDelegate callback);
    // Gives back the group's references, once each, and forgets the group.
    // A preload of the group still running gives back the references it
    // takes later as soon as it takes them. Unknown group: nothing.
    void ReleasePreloadLoaders(const std::string& group);
    // Forgets every preload without releasing (Reset, before every loader is
    // destroyed).
    void ReleasePreloadLoaders();
    // Downloads the web bundles among abUrls (those with a web record); the
    // progress callback gets the downloaded share of their sizes every
    // interval seconds (every frame for 0), 1 when there is nothing to
    // download; the finish callback gets (Success or Failed, the address of
    // the last failed download or ""). Ignored while the group has callbacks
    // registered; a group whose download still runs only registers them.
    void DownloadABsAsync(const std::string& group, const std::vector<std::string>& abUrls,
                          DownloadDelegate callback, DownloadGroupProgressDelegate progressCallback,
                          float interval);
    // Forgets the group's callbacks; the downloads go on.
    void RemoveDownloadCallback(const std::string& group);
    // Forgets every group download and per-resource progress callback.
    void ReleaseDownloads();
    // downloadedSize := the bytes received by all of them; whether all are
    // completed (true for none).
    static bool CheckLoadersComplete(
        const std::vector<std::shared_ptr<AbstractDownloader>>& loaders,
        std::int64_t& downloadedSize);
    // Groups holding preload references now; whether a group download runs.
    std::size_t PreloadGroupCount() const { return _preloadRefs.size(); }
    bool IsDownloading(const std::string& group) const { return _downloadRefs.contains(group); }

    // ---- path operations ---------------------------------------------------

    // The data copy, else the package copy, else nothing. An empty url logs
    // "GetResInfo Url is Null." and gives nothing. With isLua the package is
    // asked for the url as a script path.
    static std::optional<ResInfo> GetResInfo(const std::string& url, bool withFileProtocol,
                                             bool isLua);
    // The candidate in one root, InData / InApp when it exists, else Invalid.
    static ResInfo GetInDataResInfo(const std::string& url, bool withFileProtocol);
    static ResInfo GetInAppResInfo(const std::string& url, bool withFileProtocol, bool isLua);

    // The bundle path of an asset path (isAB: already a bundle path, returned
    // as it is). Assets one or more folders below a first-level folder named
    // in OrvConf::ABDirs share one bundle per folder; any other asset is its
    // own bundle.
    static std::string GetABUrl(const std::string& url, bool isAB);
    // GetABUrl of each, duplicates removed, in first-seen order.
    static std::vector<std::string> GetABUrls(const std::vector<std::string>& urls, bool isAB);
    // The asset's name inside its bundle: file name without extension, lower
    // case.
    static std::string GetResName(const std::string& url);

    // Authoring checks: whether the file, or a folder on its way up to the
    // "Lua" or "HotRes" folder, exists under a name that differs only in
    // case. Names are matched without regard to ASCII case, as on the
    // case-insensitive file systems these checks were made for; an exact
    // match wins. False when nothing matches at all.
    static bool IsFileExistsWithDifferentCase(const std::string& filePath);
    static bool IsDirExistsWithDifferentCase(const std::string& dirPath);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // A group's references, shared with its preload routine so that a
    // release while it runs reaches what the routine takes afterwards.
    struct PreloadGroup {
        std::vector<std::shared_ptr<AbstractLoader>> loaders;
        bool released = false;
    };
    engine::Routine ConfigPreload(LoadDelegate callback);
    engine::Routine GroupPreload(std::vector<std::string> abUrls, LoadDelegate callback,
                                 std::shared_ptr<PreloadGroup> refs);
    engine::Routine GroupDownload(std::string group, std::vector<std::string> abUrls,
                                  float interval);

    static inline ResModule* _instance = nullptr;
    static inline std::function<void()> _audioUpdate;
    static inline std::function<void()> _audioReset;
    static inline std::function<void()> _webImageReset;
    static inline std::function<void()> _richTextReset;
    std::vector<std::shared_ptr<AbstractLoader>> _preloadLoaders;
    std::unordered_map<std::string, std::shared_ptr<PreloadGroup>> _preloadRefs;
    // A group present here has its download routine running.
    std::unordered_map<std::string, std::vector<std::shared_ptr<AbstractDownloader>>> _downloadRefs;
    std::unordered_map<std::string, DownloadDelegate> _downloadCallbacks;
    std::unordered_map<std::string, DownloadGroupProgressDelegate> _downloadProgressCallbacks;
    std::unordered_map<std::string, DownloadResProgressDelegate> _downloadResProgressCallbacks;
};

}  // namespace orv
