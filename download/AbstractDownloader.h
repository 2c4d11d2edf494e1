#pragma once
// Downloads one file over HTTP GET, optionally checks its MD5, optionally
// stores it under a file path (through "<FilePath>.tmp", moved into place by
// a worker thread), and reports progress and the result to any number of
// callbacks. One downloader per URL and class at a time: asking again for a
// URL in flight returns the same downloader. Main thread only.
//
//   auto d = ResDownloader::Loader(url, md5, filePath, "", "");
//   d->AddCallback([](DownloadStatus status, engine::ByteBuffer body) { ... });
//   d->Start();
//
// The pool keeps a downloader from its creation until its result has been
// delivered; callers that poll it (IsCompleted) keep their own reference.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/log/OrvLog.h"
#include "download/DownloadStatus.h"
#include "download/FileWrite.h"
#include "engine/Object.h"
#include "engine/http/WebRequest.h"
#include "engine/scene/Behaviour.h"

namespace orv {

class AbstractDownloader : public std::enable_shared_from_this<AbstractDownloader> {
public:
    // The resource module's side of the downloader: the component whose
    // routines wait for file writes (stopping its routines stops the waits),
    // and the hook that receives every transfer progress with its key.
    using DownloadProgressHook = std::function<void(const std::string& key, float progress)>;
    static void SetRoutineHost(engine::Ref<engine::Behaviour> host);
    static void SetDownloadProgressHook(DownloadProgressHook hook);

    virtual ~AbstractDownloader();
    AbstractDownloader(const AbstractDownloader&) = delete;
    AbstractDownloader& operator=(const AbstractDownloader&) = delete;

    // Seconds between two progress passes (0.5 at first); a value not above
    // 0 is ignored.
    static float CheckProgressTime();
    static void SetCheckProgressTime(float seconds);
    // Once per frame: at most once per CheckProgressTime, every progress
    // callback of every downloader still running gets (Progress, Progress).
    static void CheckDownloadProgress();
    // ForceDispose on every downloader, then an empty pool (restart).
    static void ReleaseAll();
    // The URL map of one downloader class, created empty on first use.
    static std::map<std::string, std::shared_ptr<AbstractDownloader>>& GetTypeDict(
        std::type_index type);

    // Sends the request unless it is already downloading.
    void Start();
    // Empty callbacks are ignored.
    void AddCallback(DownloaderDelgate callback);
    void AddProgressCallback(DownloaderProgressDelegate callback);
    // Only for a completed, not yet disposed downloader: leaves the pool and
    // drops the callbacks.
    void Dispose();
    // For any downloader not yet disposed: stops the transfer; no finish
    // callback is called.
    void ForceDispose();

    const std::string& Url() const { return _url; }
    const std::string& MD5() const { return _md5; }
    const std::string& FilePath() const { return _filePath; }
    const std::string& ABUrl() const { return _abUrl; }
    const std::string& ProgressKey() const { return _progressKey; }
    virtual float Progress() const { return _progress; }
    bool IsDownloading() const { return _isDownloading; }
    bool IsCompleted() const { return _isCompleted; }
    bool IsError() const { return _isError; }
    bool IsSuccess() const { return !_isError; }
    bool IsDisposed() const { return _isDisposed; }
    // The body on success; null otherwise.
    const engine::ByteBuffer& ResultObject() const { return _resultObject; }
    // The file has been written and moved into place (or the write failed).
    bool IsWriteFinish() const;
    // Bytes received so far.
    std::int64_t Downloaded() const { return _httpRequest ? _httpRequest->Downloaded() : 0; }
    const engine::WebRequest* HttpRequest() const { return _httpRequest.get(); }

protected:
    // tag: the class name, used as the log tag.
    explicit AbstractDownloader(std::string tag) : _tag(std::move(tag)) {}

    template <class T>
    static std::shared_ptr<T> AutoNew(const std::string& url, const std::string& md5,
                                      const std::string& filePath, const std::string& abUrl,
                                      const std::string& progressKey) {
        if (url.empty()) {
            OrvLog::Error("AutoNew", "url is null.");
            return nullptr;
        }
        auto& dict = GetTypeDict(std::type_index(typeid(T)));
        if (auto it = dict.find(url); it != dict.end()) {
            return std::static_pointer_cast<T>(it->second);
        }
        std::shared_ptr<T> downloader(new T());
        downloader->Init(url, md5, filePath, abUrl, progressKey);
        dict[url] = downloader;
        return downloader;
    }

    virtual void SetProgress(float progress) { _progress = progress; }
    virtual void Init(const std::string& url, const std::string& md5, const std::string& filePath,
                      const std::string& abUrl, const std::string& progressKey);
    virtual void OnFinish(engine::ByteBuffer resultObj);
    virtual void OnProgress(float progress);
    virtual void DoDispose();

private:
    void OnRequestFinished(const std::shared_ptr<const engine::WebResponse>& response);
    void OnRequestProgress(std::int64_t received, std::int64_t length);
    void StoreAndFinish(engine::ByteBuffer body, const engine::WebResponse& response);
    // Finishes as failed, removing the ".tmp" when `response` says this
    // transfer wrote it.
    void FailAndDiscard(const engine::WebResponse* response);
    void LeaveLedger();
    void LeavePool();
    std::string TmpPath() const;
    static engine::Routine WaitForWrite(std::shared_ptr<AbstractDownloader> self,
                                        engine::ByteBuffer body);

    std::string _tag;
    std::vector<DownloaderDelgate> _finishCallbacks;
    std::vector<DownloaderProgressDelegate> _progressCallbacks;
    std::string _url;
    std::string _md5;
    std::string _filePath;
    std::string _abUrl;
    std::string _progressKey;
    std::unique_ptr<engine::WebRequest> _httpRequest;
    float _progress = 0;
    bool _isDownloading = false;
    bool _isCompleted = false;
    bool _isError = false;
    bool _isDisposed = false;
    engine::ByteBuffer _resultObject;
    std::shared_ptr<FileWriteState> _write;
    // False when ABUrl (from a lazy record) would lead out of the data folder.
    bool _pathSafe = true;
    // The ".tmp" is recorded for the stale-file sweep until the end.
    bool _inLedger = false;
};

}  // namespace orv
