#pragma once
// What the HTTP worker thread and the main thread share for one request.
// Internal to the HTTP client: WebRequest fills the settings, hands the
// transfer to HttpClient and never changes the settings again; the worker
// owns the result fields until it posts the completion, after which only the
// main thread reads them. The atomics are read by both sides at any time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/WebRequestState.h"
#include "engine/http/WebResponse.h"
#include "engine/net/NetFaults.h"

namespace orv::engine {

struct HttpFormPart {
    std::string name;
    std::string text;                 // field value, when !binary
    std::vector<std::uint8_t> bytes;  // part content, when binary
    std::string fileName;
    std::string mimeType;
    bool binary = false;
};

struct HttpTransfer {
    // Settings, fixed before submission.
    std::string url;
    bool post = false;
    std::vector<HttpFormPart> form;
    std::vector<std::pair<std::string, std::string>> headers;
    long connectTimeoutMs = 0;  // 0: the library's default
    long timeoutMs = 0;         // 0: no limit
    bool disableCache = false;
    bool computeMd5 = false;
    std::string downloadFile;  // empty: the body stays in memory only
    NetFaults faults;          // applied only when Active()

    // Main-thread hooks, called only from tasks the worker posts.
    std::function<void()> onFinished;
    std::function<void()> onProgress;

    // Shared progress.
    std::atomic<WebRequestState> state{WebRequestState::Queued};
    std::atomic<std::int64_t> received{0};
    std::atomic<std::int64_t> length{0};  // announced length; 0 when unknown
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> progressPosted{false};

    // Result, written by the worker before it posts onFinished.
    WebRequestState finalState = WebRequestState::Initial;
    std::shared_ptr<const WebResponse> response;  // null when no response came
    std::string error;                            // the library's reason, for logs
};

}  // namespace orv::engine
