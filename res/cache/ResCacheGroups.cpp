// The script-facing entry points of the group preloads and downloads: the
// given paths grow to their bundles with every dependency first.

#include "res/ResModule.h"
#include "res/cache/ResCache.h"

namespace orv {

namespace {

// Forwards group requests to the ResModule singleton, after turning the caller's paths into a list
// of bundle URLs. Preload and Download do the shared work, and the public methods differ only in
// the isAB flag, which says whether the strings are asset paths or bundle URLs. The group name
// ties a request to the later call that releases or cancels it.
void Preload(const std::string& group, const std::vector<std::string>& urls, bool isAB,
             LoadDelegate callback) {
    ResModule* module = ResModule::Instance();
    if (!module) {
        if (callback) {
            callback(false, nullptr, nullptr);
        }
        return;
    }
    module->PreloadABsAsync(group, ResModule::GetAllABUrls(urls, isAB), std::move(callback));
}

// Without a module the callback gets Failed and an empty string before this call returns, so a
// caller must be ready for it at once. The progress callback is not called in that case.
void Download(const std::string& group, const std::vector<std::string>& urls, bool isAB,
              DownloadDelegate callback, DownloadGroupProgressDelegate progressCallback,
              float interval) {
    ResModule* module = ResModule::Instance();
    if (!module) {
        if (callback) {
            callback(DownloadStatus::Failed, "");
        }
        return;
    }
    module->DownloadABsAsync(group, ResModule::GetAllABUrls(urls, isAB), std::move(callback),
                             std::move(progressCallback), interval);
}

}  // namespace

// Passes false because these are asset paths, which still have to be mapped to their bundles.
void ResCache::PreloadAssets(const std::string& group, const std::vector<std::string>& paths,
                             LoadDelegate callback) {
    Preload(group, paths, false, std::move(callback));
}

void ResCache::PreloadABs(const std::string& group, const std::vector<std::string>& abUrls,
                          LoadDelegate callback) {
    Preload(group, abUrls, true, std::move(callback));
}

// Takes the same group name that was given to the preload. With no module the call does nothing.
void ResCache::ReleasePreload(const std::string& group) {
    if (ResModule* module = ResModule::Instance()) {
        module->ReleasePreloadLoaders(group);
    }
}

void ResCache::DownloadAssets(const std::string& group, const std::vector<std::string>& paths,
                              DownloadDelegate callback,
                              DownloadGroupProgressDelegate progressCallback, float interval) {
    Download(group, paths, false, std::move(callback), std::move(progressCallback), interval);
}

void ResCache::DownloadABs(const std::string& group, const std::vector<std::string>& abUrls,
                           DownloadDelegate callback,
                           DownloadGroupProgressDelegate progressCallback, float interval) {
    Download(group, abUrls, true, std::move(callback), std::move(progressCallback), interval);
}

// Works by group name, so it concerns the whole group and not a single path in it.
void ResCache::CancelDownload(const std::string& group) {
    if (ResModule* module = ResModule::Instance()) {
        module->RemoveDownloadCallback(group);
    }
}

}  // namespace orv
