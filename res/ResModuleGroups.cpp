// The configuration preload, group preloads and group downloads.

#include <unordered_set>

#include "core/config/OrvConf.h"
#include "download/ResDownloader.h"
#include "engine/assets/AssetBundle.h"
#include "res/ResModule.h"
#include "res/loader/AssetBundleLoader.h"
#include "res/loader/BundleLocation.h"

namespace orv {

namespace {

// Seconds to wait after each configured bundle, so that they do not all start in one frame: ten
// entries take about one second before the completion check begins.
constexpr float kPreloadStagger = 0.1f;

std::shared_ptr<AbstractLoader> CachedBundle(const std::string& url) {
    return AbstractLoader::GetCacheLoader<AssetBundleLoader>(url,
                                                             engine::AssetBundle::StaticType());
}

}  // namespace

void ResModule::PreloadABsAsync(LoadDelegate callback) {
    StartRoutine(ConfigPreload(std::move(callback)));
}

engine::Routine ResModule::ConfigPreload(LoadDelegate callback) {
    // A missing configuration list counts as an empty one. The routine still goes on to the
    // callback, which then reports on the earlier preloads alone, or success when there are none.
    const std::vector<std::string> urls =
        OrvConf::PreloadABs().value_or(std::vector<std::string>{});
    for (const auto& url : urls) {
        if (auto loader = AssetBundleLoader::Loader(url, LoaderMode::Async)) {
            // The member list keeps the loader alive after this routine ends, until a reset clears
            // it.
            _preloadLoaders.push_back(loader);
            loader->Start();
        }
        co_await engine::WaitSeconds{kPreloadStagger};
    }
    // Earlier configuration preloads are complete already; a copy, since a
    // reset may empty the list while this waits.
    const auto loaders = _preloadLoaders;
    bool allLoaded = true;
    for (const auto& loader : loaders) {
        // The loaders are already running, so waiting for them one by one takes no longer than the
        // slowest.
        while (!loader->IsCompleted()) {
            co_await engine::NextFrame{};
        }
        // A failure does not end the loop: the callback comes only after the last loader has
        // completed.
        allLoaded = allLoaded && loader->IsSuccess();
    }
    if (callback) {
        callback(allLoaded, nullptr, nullptr);
    }
}

void ResModule::PreloadABsAsync(const std::string& group, const std::vector<std::string>& abUrls,
                                LoadDelegate callback) {
    // The entry stands for a group that is loading as well as one that is loaded. It is added
    // before the routine starts, so a second call is ignored, without a callback, until the group
    // is released.
    if (_preloadRefs.contains(group)) {
        return;
    }
    auto refs = std::make_shared<PreloadGroup>();
    _preloadRefs.emplace(group, refs);
    StartRoutine(GroupPreload(abUrls, std::move(callback), std::move(refs)));
}

// The parameters are taken by value because the routine goes on after the caller has returned;
// references could dangle at the first wait. The shared PreloadGroup likewise outlives its map
// entry.
engine::Routine ResModule::GroupPreload(std::vector<std::string> abUrls, LoadDelegate callback,
                                        std::shared_ptr<PreloadGroup> refs) {
    std::vector<std::shared_ptr<AbstractLoader>> started;
    std::unordered_set<std::string> seen;
    for (const auto& url : abUrls) {
        if (!seen.insert(url).second) {
            continue;
        }
        if (auto loader = AssetBundleLoader::Loader(url, LoaderMode::Async)) {
            loader->Start();
            started.push_back(loader);
        }
    }
    std::size_t count = 0;
    for (const auto& loader : started) {
        while (!loader->IsCompleted()) {
            co_await engine::NextFrame{};
        }
        // The started loader may have been merged into a twin: the cached
        // one carries the reference taken above.
        if (auto cached = CachedBundle(loader->Url())) {
            ++count;
            // The group was released while this waited and its list is already drained, so nobody
            // else would give this reference back.
            if (refs->released) {
                cached->Release();
            } else {
                refs->loaders.push_back(cached);
            }
        }
    }
    if (callback) {
        // Compares with the distinct urls asked for, including those that got no loader: for a, a,
        // b with only a cached, count is 1 and seen holds 2, so failure is reported.
        callback(count == seen.size(), nullptr, nullptr);
    }
}

void ResModule::ReleasePreloadLoaders(const std::string& group) {
    auto it = _preloadRefs.find(group);
    if (it == _preloadRefs.end()) {
        return;
    }
    // The entry goes first, so the group can be preloaded again at once with a new PreloadGroup.
    // The flag reaches a GroupPreload still waiting, which then releases what it finishes later.
    std::shared_ptr<PreloadGroup> refs = std::move(it->second);
    _preloadRefs.erase(it);
    refs->released = true;
    // Releasing from a local list keeps the walk unaffected by whatever a release sets off.
    auto loaders = std::move(refs->loaders);
    refs->loaders.clear();
    for (const auto& loader : loaders) {
        loader->Release();
    }
}

// Drops the handles without calling Release or setting the released flag, so routines must be
// stopped beforehand, as Reset does.
void ResModule::ReleasePreloadLoaders() {
    _preloadLoaders.clear();
    _preloadRefs.clear();
}

void ResModule::DownloadABsAsync(const std::string& group, const std::vector<std::string>& abUrls,
                                 DownloadDelegate callback,
                                 DownloadGroupProgressDelegate progressCallback, float interval) {
    if (_downloadCallbacks.contains(group) || _downloadProgressCallbacks.contains(group)) {
        return;
    }
    if (callback) {
        _downloadCallbacks.emplace(group, std::move(callback));
    }
    if (progressCallback) {
        _downloadProgressCallbacks.emplace(group, std::move(progressCallback));
    }
    // After RemoveDownloadCallback a group may still be downloading. A new request then only
    // leaves its completion callback for the running routine to find; its urls and interval are
    // not used.
    if (!_downloadRefs.contains(group)) {
        StartRoutine(GroupDownload(group, abUrls, interval));
    }
}

engine::Routine ResModule::GroupDownload(std::string group, std::vector<std::string> abUrls,
                                         float interval) {
    // Marks the group as running until the erase at the end, or until ReleaseDownloads.
    _downloadRefs.try_emplace(group);
    std::int64_t total = 0;
    std::vector<std::shared_ptr<AbstractDownloader>> downloads;
    // A record without a digest cannot be downloaded verified: it fails the
    // group under its bundle path.
    std::string refusedUrl;
    for (const auto& url : abUrls) {
        auto record = FindWebRecord(url, "ResModule");
        // A bundle without a web record has nothing to download; it is skipped and does not fail
        // the group.
        if (!record) {
            continue;
        }
        if (record->refused) {
            refusedUrl = url;
            continue;
        }
        total += record->size;
        if (auto downloader =
                ResDownloader::Loader(record->address, record->md5, record->filePath, url, url)) {
            downloader->Start();
            downloads.push_back(downloader);
        }
    }
    DownloadGroupProgressDelegate progress;
    if (auto it = _downloadProgressCallbacks.find(group); it != _downloadProgressCallbacks.end()) {
        progress = it->second;
    }
    bool complete = false;
    do {
        std::int64_t downloaded = 0;
        // Completion is read before the report, so the last report describes finished downloads.
        // The loop body runs at least once, which gives a report even with an empty list.
        complete = CheckLoadersComplete(downloads, downloaded);
        if (progress) {
            // Nothing to download is all done, not 0 of 0.
            progress(total > 0 ? static_cast<float>(static_cast<double>(downloaded) /
                                                    static_cast<double>(total))
                               : 1.0f);
        }
        // Zero or a negative interval means a check every frame.
        if (interval > 0) {
            co_await engine::WaitSeconds{interval};
        } else {
            co_await engine::NextFrame{};
        }
    } while (!complete);
    bool success = refusedUrl.empty();
    std::string errUrl = refusedUrl;
    for (const auto& downloader : downloads) {
        if (downloader->IsError()) {
            success = false;
            // With several failures the last one in the list is reported, and it takes the place
            // of a refused url. On success errUrl stays empty.
            errUrl = downloader->Url();
        }
    }
    co_await engine::NextFrame{};
    DownloadDelegate callback;
    // Looked up only now, so a callback removed during the download is not called. It is moved out
    // because the erase below destroys the entry.
    if (auto it = _downloadCallbacks.find(group); it != _downloadCallbacks.end()) {
        callback = std::move(it->second);
    }
    // The group's entries go before the callback runs, so the callback may request the same group
    // again and start a new routine.
    _downloadRefs.erase(group);
    _downloadCallbacks.erase(group);
    _downloadProgressCallbacks.erase(group);
    if (callback) {
        callback(success ? DownloadStatus::Success : DownloadStatus::Failed, errUrl);
    }
}

// Leaves _downloadRefs alone: the routine runs on, and its mark keeps a new request from starting
// a second one.
void ResModule::RemoveDownloadCallback(const std::string& group) {
    _downloadCallbacks.erase(group);
    _downloadProgressCallbacks.erase(group);
}

void ResModule::ReleaseDownloads() {
    _downloadRefs.clear();
    _downloadCallbacks.clear();
    _downloadProgressCallbacks.clear();
    _downloadResProgressCallbacks.clear();
}

// Adds up all loaders even after finding an unfinished one, so the sum is complete. An empty list
// counts as complete with 0 bytes.
bool ResModule::CheckLoadersComplete(
    const std::vector<std::shared_ptr<AbstractDownloader>>& loaders, std::int64_t& downloadedSize) {
    downloadedSize = 0;
    bool complete = true;
    for (const auto& loader : loaders) {
        downloadedSize += loader->Downloaded();
        complete = complete && loader->IsCompleted();
    }
    return complete;
}

}  // namespace orv
