/*
 * Downloads a URL over HTTP, checks the body's digest and hands the result to callbacks, as bytes
 * alone or once a temporary file has been moved into place. Init has to come before Start. The
 * request's end leads to OnRequestFinished, which fails, finishes at once, or goes through
 * StoreAndFinish and a routine that waits for the move. These paths meet in OnFinish, which leaves
 * the pool, calls the callbacks and disposes. The downloaders share a pool keyed by concrete type
 * and URL, a progress interval, a routine host and a progress hook.
 */
#include "download/AbstractDownloader.h"

#include <unistd.h>

#include "core/PathCheck.h"
#include "download/Md5.h"
#include "download/TmpLedger.h"
#include "engine/Application.h"
#include "engine/PreferenceStore.h"
#include "engine/Time.h"

namespace orv {

namespace {

// Followed by the resource path, this names the lazy record that OnFinish deletes after a success.
constexpr const char* kLazyWebPrefix = "__lazy_web_download__";

// State shared by downloaders of every type. A negative lastProgressPass means that no progress
// pass has run yet.
struct ClassWide {
    std::map<std::type_index, std::map<std::string, std::shared_ptr<AbstractDownloader>>> pool;
    float checkProgressTime = 0.5f;
    float lastProgressPass = -1.0f;
    engine::Ref<engine::Behaviour> routineHost;
    AbstractDownloader::DownloadProgressHook progressHook;
};

ClassWide& Shared() {
    // Built on first use, so it is ready even for a call made during another file's static
    // initialisation.
    static ClassWide shared;
    return shared;
}

}  // namespace

void AbstractDownloader::SetRoutineHost(engine::Ref<engine::Behaviour> host) {
    Shared().routineHost = host;
}

void AbstractDownloader::SetDownloadProgressHook(DownloadProgressHook hook) {
    Shared().progressHook = std::move(hook);
}

AbstractDownloader::~AbstractDownloader() = default;

float AbstractDownloader::CheckProgressTime() {
    return Shared().checkProgressTime;
}

void AbstractDownloader::SetCheckProgressTime(float seconds) {
    // Zero or less is ignored and the previous interval stays.
    if (seconds > 0) {
        Shared().checkProgressTime = seconds;
    }
}

std::map<std::string, std::shared_ptr<AbstractDownloader>>& AbstractDownloader::GetTypeDict(
    std::type_index type) {
    // Creates an empty dictionary for a type not seen before. The reference is to the live pool,
    // so changes through it take effect directly.
    return Shared().pool[type];
}

// Reports progress to the callbacks at most once per interval. With 0.5 seconds and a last pass at
// 10.0, a call at 10.3 returns early and one at 10.5 runs.
void AbstractDownloader::CheckDownloadProgress() {
    auto& shared = Shared();
    float now = engine::Time::time;
    // A frame time behind the last pass belongs to a new player's clock.
    if (shared.lastProgressPass >= 0 && now >= shared.lastProgressPass &&
        now - shared.lastProgressPass < shared.checkProgressTime) {
        return;
    }
    // A snapshot: a callback may start or release downloads.
    std::vector<std::shared_ptr<AbstractDownloader>> downloaders;
    for (auto& [type, dict] : shared.pool) {
        for (auto& [url, downloader] : dict) {
            downloaders.push_back(downloader);
        }
    }
    for (auto& downloader : downloaders) {
        // Tested here and not while collecting, because a callback earlier in this pass may have
        // ended this download.
        if (downloader->_isCompleted || downloader->_isDisposed) {
            continue;
        }
        // Copied because a callback may add another one or dispose the downloader, either of which
        // changes the original list.
        auto callbacks = downloader->_progressCallbacks;
        for (auto& callback : callbacks) {
            callback(DownloadStatus::Progress, downloader->Progress());
        }
    }
    shared.lastProgressPass = now;
}

// Cancels the pooled downloads without calling their finish callbacks. The pool is emptied first,
// so the loop runs over a private map; the clear is needed because a moved-from map has no
// guaranteed content.
void AbstractDownloader::ReleaseAll() {
    auto pool = std::move(Shared().pool);
    Shared().pool.clear();
    for (auto& [type, dict] : pool) {
        for (auto& [url, downloader] : dict) {
            downloader->ForceDispose();
        }
    }
}

// Prepares the request and resets the state. An empty md5 skips verification, an empty filePath
// keeps the result in memory only, and an empty abUrl means there is no lazy record to delete.
void AbstractDownloader::Init(const std::string& url, const std::string& md5,
                              const std::string& filePath, const std::string& abUrl,
                              const std::string& progressKey) {
    _url = url;
    _md5 = md5;
    _filePath = filePath;
    _abUrl = abUrl;
    _progressKey = progressKey;
    _httpRequest = std::make_unique<engine::WebRequest>(url, engine::HttpMethod::Get);
    _isDownloading = false;
    SetProgress(0);
    _isCompleted = false;
    _isError = false;
    _isDisposed = false;
    _resultObject = nullptr;
    _httpRequest->SetTimeout(180);
    _httpRequest->SetDisableCache(true);
    _httpRequest->SetComputeMd5(!md5.empty());
    // The client streams the body to the ".tmp" while it arrives; it moves
    // into place only once verified. A path from a lazy record that would
    // leave the data folder is never written.
    _pathSafe = abUrl.empty() || IsSafeRelativePath(abUrl, _tag);
    if (!filePath.empty() && _pathSafe) {
        _httpRequest->SetDownloadFile(TmpPath());
        // The ledger entry stands until LeaveLedger; _inLedger remembers that this downloader made
        // it.
        TmpLedger::Add(TmpPath());
        _inLedger = true;
    }
    OrvLog::Info(_tag, "Download Asset Url: {0}, MD5: {1}, FilePath: {2}.", url, md5, filePath);
}

// Does nothing while running, after finishing or once disposed. The downloader must be owned by a
// shared_ptr, or the weak pointer below is empty and the handlers do nothing.
void AbstractDownloader::Start() {
    if (_isDownloading || _isDisposed || _isCompleted) {
        return;
    }
    _isDownloading = true;
    // The handlers reach the downloader weakly: the request belongs to it.
    std::weak_ptr<AbstractDownloader> weak = weak_from_this();
    _httpRequest->SetOnFinished(
        [weak](engine::WebRequest&, const std::shared_ptr<const engine::WebResponse>& response) {
            if (auto self = weak.lock()) {
                self->OnRequestFinished(response);
            }
        });
    _httpRequest->SetOnProgress(
        [weak](engine::WebRequest&, std::int64_t received, std::int64_t length) {
            if (auto self = weak.lock()) {
                self->OnRequestProgress(received, length);
            }
        });
    // Sent after both handlers are set, so that no event can arrive without one.
    _httpRequest->Send();
}

void AbstractDownloader::AddCallback(DownloaderDelgate callback) {
    // Empty callbacks are dropped here, so OnFinish can call its entries unchecked.
    if (callback) {
        _finishCallbacks.push_back(std::move(callback));
    }
}

void AbstractDownloader::AddProgressCallback(DownloaderProgressDelegate callback) {
    if (callback) {
        _progressCallbacks.push_back(std::move(callback));
    }
}

// "a/b.bin" becomes "a/b.bin.tmp". The request, the ledger, the deletion and the final move all
// have to use this same name.
std::string AbstractDownloader::TmpPath() const {
    return _filePath + ".tmp";
}

// Ends the download as failed. Without a response there is no telling who wrote the temporary
// file, so it is left alone.
void AbstractDownloader::FailAndDiscard(const engine::WebResponse* response) {
    // Only a ".tmp" this transfer wrote: when the client could not write it
    // (another download of the same file holds it), it is that one's.
    if (!_filePath.empty() && response && response->FileError().empty()) {
        ::unlink(TmpPath().c_str());
    }
    OnFinish(nullptr);
}

void AbstractDownloader::LeaveLedger() {
    // The flag makes a second call harmless, since both OnFinish and ForceDispose come through
    // here.
    if (_inLedger) {
        _inLedger = false;
        TmpLedger::Remove(TmpPath());
    }
}

void AbstractDownloader::OnRequestFinished(
    const std::shared_ptr<const engine::WebResponse>& responseRef) {
    // Our own copies: finishing may release the request that owns them.
    auto self = shared_from_this();
    auto response = responseRef;
    // OnFinish calls no callbacks while quitting, but the temporary file, ledger and pool are
    // still tidied.
    if (engine::Application::isQuitting) {
        FailAndDiscard(response.get());
        return;
    }
    if (!response) {
        OrvLog::Warning(_tag, std::string("Http Request State: ") +
                                  engine::WebRequestStateName(_httpRequest->State()) + ": " +
                                  _httpRequest->ErrorText() + " url: " + _url);
        OnFinish(nullptr);
        return;
    }
    int code = response->StatusCode();
    // Codes 200 to 399 go on, so 399 passes and 400 fails.
    if (code < 200 || code >= 400) {
        OrvLog::Warning(_tag, "Http Request code not between 200~400: " + std::to_string(code) +
                                  " url: " + _url);
        if (!response->Message().empty()) {
            OrvLog::Warning(_tag, response->Message() + " (url:" + _url + ")");
        }
        FailAndDiscard(response.get());
        return;
    }
    const engine::ByteBuffer& body = response->Data();
    // The client digested the body on its worker as it arrived.
    if (!_md5.empty() && !EqualsIgnoreCase(response->Md5(), _md5)) {
        OrvLog::Warning(_tag, "Error: md5 verification failed. url: " + _url);
        FailAndDiscard(response.get());
        return;
    }
    // Without a target file there is nothing to move, and the bytes are delivered at once.
    if (_filePath.empty()) {
        OnFinish(body);
        return;
    }
    StoreAndFinish(body, *response);
}

void AbstractDownloader::StoreAndFinish(engine::ByteBuffer body,
                                        const engine::WebResponse& response) {
    const std::string& fileError = response.FileError();
    // Init set no download file for such a path, so there is no temporary file to discard.
    if (!_pathSafe) {
        OrvLog::Warning(_tag, "Error: unsafe resource path: " + _abUrl + " url: " + _url);
        OnFinish(nullptr);
        return;
    }
    if (!fileError.empty()) {
        OrvLog::Warning(_tag, "Error: " + fileError + " url: " + _url);
        FailAndDiscard(&response);
        return;
    }
    auto host = Shared().routineHost;
    if (!host || !host->IsActiveAndEnabled()) {
        // Nothing could wait for the write; better no file than a file
        // nobody is told about.
        OrvLog::Warning(_tag, "Error: no active routine host to wait for the file. url: " + _url);
        FailAndDiscard(&response);
        return;
    }
    _write = MoveFileAsync(TmpPath(), _filePath);
    // The routine holds a shared_ptr, which keeps the downloader and its _write alive until the
    // move ends, even if the pool lets go of it.
    host->StartRoutine(WaitForWrite(shared_from_this(), std::move(body)));
}

// Takes its arguments by value because a coroutine outlives the call that starts it, and
// references could dangle across a suspension.
engine::Routine AbstractDownloader::WaitForWrite(std::shared_ptr<AbstractDownloader> self,
                                                 engine::ByteBuffer body) {
    // Looks once per frame. The failure flag and error text are read only after finished is seen
    // with acquire ordering.
    while (!self->_write->finished.load(std::memory_order_acquire)) {
        co_await engine::NextFrame{};
    }
    // ForceDispose may have run during the wait; it has already left the ledger and dropped the
    // callbacks, so nobody is left to tell.
    if (self->_isDisposed) {
        co_return;
    }
    if (self->_write->failed) {
        OrvLog::Warning(self->_tag, "Error: " + self->_write->error + " url: " + self->_url);
        self->OnFinish(nullptr);
    } else {
        self->OnFinish(std::move(body));
    }
}

// False before any move was started, and true after a failed move as well as a successful one.
bool AbstractDownloader::IsWriteFinish() const {
    return _write && _write->finished.load(std::memory_order_acquire);
}

// Runs on each progress event, so the hook is not held to the interval that CheckDownloadProgress
// applies to callbacks. 50 of 200 bytes gives 0.25.
void AbstractDownloader::OnRequestProgress(std::int64_t received, std::int64_t length) {
    // An unknown length reads as no progress until the end, where OnFinish
    // sets 1.
    float progress = length > 0 ? static_cast<float>(received) / static_cast<float>(length) : 0.0f;
    OnProgress(progress);
    if (auto& hook = Shared().progressHook) {
        hook(_progressKey, Progress());
    }
}

void AbstractDownloader::OnProgress(float progress) {
    SetProgress(progress);
}

// The common end of success and failure; a null result means failure. The flags are set before the
// callbacks run, so these see a completed downloader.
void AbstractDownloader::OnFinish(engine::ByteBuffer resultObj) {
    // Keeps the object alive, since leaving the pool may drop the last other reference.
    auto self = shared_from_this();
    LeaveLedger();
    SetProgress(1);
    _isDownloading = false;
    _isCompleted = true;
    _resultObject = resultObj;
    _isError = resultObj == nullptr;
    // A failed download keeps its lazy record, so the resource stays marked for download.
    if (resultObj && !_abUrl.empty()) {
        engine::PreferenceStore::DeleteKey(kLazyWebPrefix + _abUrl);
    }
    // Out of the pool before anyone hears of the result: a caller that asks
    // for the URL again from its callback (a retry) gets a new downloader
    // instead of this finished one, which would never call it.
    LeavePool();
    // Moved out so that a callback calling AddCallback cannot disturb the loop. One added that
    // late is not called: Dispose clears it.
    auto callbacks = std::move(_finishCallbacks);
    _finishCallbacks.clear();
    if (!engine::Application::isQuitting) {
        DownloadStatus status = _isError ? DownloadStatus::Failed : DownloadStatus::Success;
        for (auto& callback : callbacks) {
            callback(status, resultObj);
        }
    }
    Dispose();
}

void AbstractDownloader::Dispose() {
    // Refuses a download that has not completed; ForceDispose is the way to end one early.
    if (!_isCompleted || _isDisposed) {
        return;
    }
    auto self = shared_from_this();
    LeavePool();
    DoDispose();
    _isDisposed = true;
}

void AbstractDownloader::LeavePool() {
    auto& dict = GetTypeDict(std::type_index(typeid(*this)));
    // Compares the pointer too, because a new downloader may by now be registered under the same
    // URL and must stay.
    if (auto it = dict.find(_url); it != dict.end() && it->second.get() == this) {
        dict.erase(it);
    }
}

// Ends a download in any state and without notifying the finish callbacks. It does not touch the
// pool, which ReleaseAll has emptied beforehand.
void AbstractDownloader::ForceDispose() {
    if (_isDisposed) {
        return;
    }
    if (_httpRequest) {
        // Handlers are cleared before the abort, so that it cannot call back into a downloader
        // being disposed.
        _httpRequest->SetOnFinished(nullptr);
        _httpRequest->SetOnProgress(nullptr);
        _httpRequest->Abort();
    }
    LeaveLedger();
    DoDispose();
    _isDisposed = true;
}

// Dropping the callbacks also releases whatever they captured, which could otherwise keep objects
// alive as long as the downloader.
void AbstractDownloader::DoDispose() {
    _finishCallbacks.clear();
    _progressCallbacks.clear();
}

}  // namespace orv
