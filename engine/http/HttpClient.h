#pragma once
// The platform's HTTP client: one worker thread runs every transfer on a
// libcurl multi handle. Only completions and coalesced progress reports cross
// back, posted to the main thread. TLS peers are always verified.
//
// Internal: framework code uses WebRequest.

#include <atomic>
#include <chrono>
#include <memory>

#include "engine/http/HttpTransfer.h"

namespace orv::engine {

class HttpClient {
public:
    // The process-wide client; its worker starts on first use and is joined
    // at exit.
    static HttpClient& Instance();

    // Thread-safe. The transfer starts on the worker as soon as it wakes.
    void Submit(std::shared_ptr<HttpTransfer> transfer);
    // Wakes the worker so that it sees a new abort request.
    void Wake();
    // Waits until every transfer aborted before the call has ended and the
    // file writers of ended downloads are joined. False, with one warning,
    // once the limit has passed (a write stuck in the kernel, say).
    bool Settle(std::chrono::milliseconds limit);
    // The client if it was ever used, else null (nothing to wait for, and no
    // worker is started for the asking).
    static HttpClient* Started() { return _started.load(std::memory_order_acquire); }

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    static inline std::atomic<HttpClient*> _started{nullptr};
};

}  // namespace orv::engine
