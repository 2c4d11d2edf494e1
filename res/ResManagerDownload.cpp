/*
 * Starts single downloads to a file or into memory, and passes per-resource progress callbacks on
 * to the resource module. Each download wraps the caller's callback in one that takes the
 * downloader's status and body, then hands it to StartDownload, which attaches it to the
 * downloader for the url. The wrappers skip an empty callback, so StartDownload can call or
 * register what it gets without a test.
 */
#include "core/OrvDef.h"
#include "download/ResDownloader.h"
#include "res/ResManager.h"
#include "res/ResModule.h"

namespace orv {

namespace {

// Creates or joins the downloader for url and starts it; progress is passed
// on as reported.
void StartDownload(const std::string& url, const std::string& md5, const std::string& filePath,
                   DownloaderDelgate onFinish, DownloadProgressDelegate progressCallback) {
    auto downloader = ResDownloader::Loader(url, md5, filePath, "", "");
    if (!downloader) {
        // An empty url: the downloader has logged it; the caller still hears
        // of the failure.
        onFinish(DownloadStatus::Failed, nullptr);
        return;
    }
    // Both callbacks are attached before Start, so that no report made while starting can miss
    // them.
    downloader->AddCallback(std::move(onFinish));
    if (progressCallback) {
        downloader->AddProgressCallback(std::move(progressCallback));
    }
    downloader->Start();
}

// Adapts a file callback to the downloader's signature. The body is dropped and the string
// argument is empty for every status, so a caller has to go by the status alone.
DownloaderDelgate UrlCallback(DownloadDelegate callback) {
    return [callback = std::move(callback)](DownloadStatus status, engine::ByteBuffer) {
        if (callback) {
            callback(status, std::string());
        }
    };
}

}  // namespace

void ResManager::DownloadRes(const std::string& url, const std::string& md5,
                             const std::string& filePath, DownloadDelegate callback,
                             DownloadProgressDelegate progressCallback) {
    // The root and filePath are joined without a separator, unlike in DownloadFile, so one of the
    // two has to supply the slash.
    StartDownload(url, md5, OrvDef::DataResPathNoFileProtocol() + filePath,
                  UrlCallback(std::move(callback)), std::move(progressCallback));
}

void ResManager::DownloadFile(const std::string& url, const std::string& md5,
                              const std::string& filePath, DownloadDelegate callback,
                              DownloadProgressDelegate progressCallback) {
    StartDownload(url, md5, OrvDef::DataPath() + "/" + filePath, UrlCallback(std::move(callback)),
                  std::move(progressCallback));
}

void ResManager::DownloadBytes(const std::string& url, DownloadBytesDelegate callback,
                               DownloadProgressDelegate progressCallback) {
    StartDownload(
        url, "", "",
        [callback = std::move(callback)](DownloadStatus status, engine::ByteBuffer body) {
            if (callback) {
                // The body is passed on only for Success; with any other status the caller gets
                // null, whatever the downloader delivered.
                callback(status, status == DownloadStatus::Success ? body : nullptr);
            }
        },
        std::move(progressCallback));
}

void ResManager::DownloadString(const std::string& url, DownloadStringDelegate callback,
                                DownloadProgressDelegate progressCallback) {
    StartDownload(
        url, "", "",
        [callback = std::move(callback)](DownloadStatus status, engine::ByteBuffer body) {
            if (!callback) {
                return;
            }
            // A Success without a body still reports Success, with an empty text, so an empty text
            // alone does not mean failure. The bytes are copied as they are, without conversion or
            // a check of the encoding.
            if (status == DownloadStatus::Success && body) {
                callback(status, std::string(body->begin(), body->end()));
            } else {
                callback(status, std::string());
            }
        },
        std::move(progressCallback));
}

void ResManager::AddDownloadProgressCallback(const std::string& key,
                                             DownloadResProgressDelegate callback) {
    // Without a module the callback is dropped, not kept for a module created later.
    if (ResModule* module = ResModule::Instance()) {
        module->AddDownloadProgressCallback(key, std::move(callback));
    }
}

void ResManager::DelDownloadProgressCallback(const std::string& key) {
    if (ResModule* module = ResModule::Instance()) {
        module->DelDownloadProgressCallback(key);
    }
}

}  // namespace orv
