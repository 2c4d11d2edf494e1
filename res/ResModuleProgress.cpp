/*
 * Keeps one progress callback per download key and forwards to it the progress that arrives
 * through the hook installed in Awake.
 */
#include "res/ResModule.h"

namespace orv {

void ResModule::AddDownloadProgressCallback(const std::string& key,
                                            DownloadResProgressDelegate callback) {
    if (key.empty() || !callback) {
        return;
    }
    // The first callback for a key stays; a later one is dropped until the key is deleted or the
    // downloads are released.
    _downloadResProgressCallbacks.try_emplace(key, std::move(callback));
}

void ResModule::DelDownloadProgressCallback(const std::string& key) {
    _downloadResProgressCallbacks.erase(key);
}

void ResModule::OnDownloadProgress(const std::string& key, float progress) {
    if (key.empty()) {
        return;
    }
    auto it = _downloadResProgressCallbacks.find(key);
    if (it == _downloadResProgressCallbacks.end()) {
        return;
    }
    // A copy: the callback may remove itself.
    auto callback = it->second;
    callback(key, progress);
}

}  // namespace orv
