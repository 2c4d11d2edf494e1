#pragma once
// One HTTP request of the platform's client. Main thread only.
//
//   auto request = std::make_unique<WebRequest>("https://host/file", HttpMethod::Get);
//   request->SetTimeout(180);
//   request->SetOnFinished([](WebRequest& r, const std::shared_ptr<const WebResponse>& resp) {});
//   request->Send();
//
// The transfer runs on the client's worker thread; the progress and finish
// handlers are called on the main thread (MainThread::RunPending). The finish
// handler is called exactly once per Send, with a null response when the
// request failed before a complete response (connection failure, time-out,
// abort, a body cut short); State() then says why. Destroying the request
// aborts its transfer and calls no handler. Redirects are not followed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/http/WebRequestState.h"
#include "engine/http/WebResponse.h"
#include "engine/net/NetFaults.h"

namespace orv::engine {

struct HttpTransfer;

enum class HttpMethod { Get, Post };

class WebRequest {
public:
    using FinishedHandler = std::function<void(WebRequest& request,
                                               const std::shared_ptr<const WebResponse>& response)>;
    // (bytes received so far, announced length or 0 when unknown)
    using ProgressHandler =
        std::function<void(WebRequest& request, std::int64_t received, std::int64_t length)>;

    WebRequest(std::string url, HttpMethod method = HttpMethod::Get);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return _url; }
    HttpMethod Method() const { return _method; }

    // Time-outs in seconds; 0 or less means the library's default (connect)
    // or no limit (whole transfer). Read when the request is sent.
    void SetConnectTimeout(double seconds) { _connectTimeout = seconds; }
    void SetTimeout(double seconds) { _timeout = seconds; }
    // True: the request asks every cache on the way to go to the origin
    // server. The client itself caches nothing.
    void SetDisableCache(bool disable) { _disableCache = disable; }
    bool DisableCache() const { return _disableCache; }
    void SetHeader(std::string name, std::string value);
    // True: the worker digests the body as it arrives (WebResponse::Md5), so
    // that the main thread never hashes a large body in one go.
    void SetComputeMd5(bool compute) { _computeMd5 = compute; }
    // The body also goes to this file (its folders created) as it arrives,
    // written and digested on a thread of its own. When the finish handler
    // runs the file is complete and closed; it is removed when there is no
    // response or it could not be written (WebResponse::FileError). The body
    // stays in memory too.
    void SetDownloadFile(std::string path) { _downloadFile = std::move(path); }

    // Form fields go URL-encoded in a POST body (in the query of a GET); a
    // POST with at least one binary part is sent as multipart form data.
    void AddField(std::string name, std::string value);
    void AddBinaryData(std::string name, std::vector<std::uint8_t> content,
                       std::string fileName = {}, std::string mimeType = {});

    // The network faults the request runs through (development builds):
    // its own once set, the class-wide default when it is sent otherwise.
    // Of the faults, latency and jitter delay the start, the bandwidth cap
    // paces both directions, a drop ends the transfer after that many body
    // bytes (an Error without a response) and a stall pauses the body once;
    // split pieces do not apply to HTTP.
    void SetFaults(const NetFaults& faults) { _faults = faults; }

    void SetOnFinished(FinishedHandler handler) { _onFinished = std::move(handler); }
    void SetOnProgress(ProgressHandler handler) { _onProgress = std::move(handler); }

    // Sends once; a second call is ignored with a console warning.
    void Send();
    // Stops a transfer in flight: the finish handler (if still set) is called
    // with no response and the state Aborted. Nothing happens before Send or
    // after completion.
    void Abort();

    WebRequestState State() const;
    std::int64_t Downloaded() const;
    // The announced length of the body; 0 until the headers came or when the
    // server announced none.
    std::int64_t DownloadLength() const;
    // The response once finished; null before, or when there was none.
    const std::shared_ptr<const WebResponse>& Response() const { return _response; }
    // The client library's text for a failure without a response.
    const std::string& ErrorText() const { return _error; }
    // Writes its body into a file (a download).
    bool IsDownload() const { return !_downloadFile.empty(); }

    // Every request sent and not yet finished or destroyed (leak report).
    static const std::unordered_set<const WebRequest*>& InFlight() { return _inFlight; }
    // Waits, at most limit, until every transfer aborted so far has ended and
    // its download's file threads are gone; false (with one warning) when the
    // limit passed first. Their finish handlers still run on the main thread.
    static bool SettleAborted(std::chrono::milliseconds limit);

private:
    struct Link {
        WebRequest* owner;
    };

    void DeliverFinished();
    void DeliverProgress();

    std::string _url;
    HttpMethod _method;
    double _connectTimeout = 0;
    double _timeout = 0;
    bool _disableCache = false;
    bool _computeMd5 = false;
    std::string _downloadFile;
    std::optional<NetFaults> _faults;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::vector<struct HttpFormPart> _form;
    FinishedHandler _onFinished;
    ProgressHandler _onProgress;

    std::shared_ptr<HttpTransfer> _transfer;
    // Posted main-thread tasks reach the request through this; it is cleared
    // when the request goes away.
    std::shared_ptr<Link> _link;
    bool _done = false;
    WebRequestState _finalState = WebRequestState::Initial;
    std::shared_ptr<const WebResponse> _response;
    std::string _error;
    std::int64_t _lastReported = -1;

    static inline std::unordered_set<const WebRequest*> _inFlight;
};

}  // namespace orv::engine
