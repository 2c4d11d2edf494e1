/*
 * Collects settings on the main thread, hands them to the HTTP client's worker in a shared
 * HttpTransfer when Send is called, and brings the outcome back. Completion and progress return as
 * posted tasks that find the request through a shared Link, whose owner pointer the destructor
 * clears. DeliverFinished copies the result out of the transfer and sets _done, after which State
 * answers from that copy and neither Abort nor the destructor disturbs the worker.
 */
#include "engine/http/WebRequest.h"

#include "engine/Console.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpTransfer.h"

namespace orv::engine {

WebRequest::WebRequest(std::string url, HttpMethod method)
    : _url(std::move(url)), _method(method), _link(std::make_shared<Link>(Link{this})) {}

WebRequest::~WebRequest() {
    // A task already posted for this request then finds no owner and calls no handler.
    _link->owner = nullptr;
    _inFlight.erase(this);
    if (_transfer && !_done) {
        _transfer->abortRequested = true;
        HttpClient::Instance().Wake();
    }
}

void WebRequest::SetHeader(std::string name, std::string value) {
    _headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::AddField(std::string name, std::string value) {
    HttpFormPart part;
    part.name = std::move(name);
    part.text = std::move(value);
    _form.push_back(std::move(part));
}

void WebRequest::AddBinaryData(std::string name, std::vector<std::uint8_t> content,
                               std::string fileName, std::string mimeType) {
    HttpFormPart part;
    part.name = std::move(name);
    part.bytes = std::move(content);
    part.fileName = std::move(fileName);
    part.mimeType = std::move(mimeType);
    part.binary = true;
    _form.push_back(std::move(part));
}

void WebRequest::Send() {
    // _transfer stays set after completion, so a finished request cannot be sent again either.
    if (_transfer) {
        Console::LogWarning("WebRequest: already sent: " + _url);
        return;
    }
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->url = _url;
    transfer->post = _method == HttpMethod::Post;
    // Moved, not copied, so binary parts are not duplicated; the request's own form is spent from
    // here on.
    transfer->form = std::move(_form);
    transfer->headers = _headers;
    // Seconds become whole milliseconds, the rest cut off: 2.5 gives 2500.
    transfer->connectTimeoutMs =
        _connectTimeout > 0 ? static_cast<long>(_connectTimeout * 1000) : 0;
    transfer->timeoutMs = _timeout > 0 ? static_cast<long>(_timeout * 1000) : 0;
    transfer->disableCache = _disableCache;
    transfer->computeMd5 = _computeMd5;
    transfer->downloadFile = _downloadFile;
    transfer->faults = _faults.value_or(NetFaults::Default());
    // The hooks hold the link weakly and never the request itself, because the transfer can
    // outlive the request on the worker.
    std::weak_ptr<Link> link = _link;
    transfer->onFinished = [link] {
        if (auto l = link.lock(); l && l->owner) {
            l->owner->DeliverFinished();
        }
    };
    transfer->onProgress = [link] {
        if (auto l = link.lock(); l && l->owner) {
            l->owner->DeliverProgress();
        }
    };
    _transfer = transfer;
    _inFlight.insert(this);
    HttpClient::Instance().Submit(std::move(transfer));
}

bool WebRequest::SettleAborted(std::chrono::milliseconds limit) {
    HttpClient* client = HttpClient::Started();
    return !client || client->Settle(limit);
}

void WebRequest::Abort() {
    // This only asks. The worker ends the transfer, and the outcome arrives through
    // DeliverFinished like any other.
    if (_transfer && !_done) {
        _transfer->abortRequested = true;
        HttpClient::Instance().Wake();
    }
}

WebRequestState WebRequest::State() const {
    if (_done) {
        return _finalState;
    }
    if (!_transfer) {
        return WebRequestState::Initial;
    }
    // Never report a final state before its completion has been delivered.
    auto state = _transfer->state.load(std::memory_order_acquire);
    return state == WebRequestState::Queued ? state : WebRequestState::Processing;
}

std::int64_t WebRequest::Downloaded() const {
    return _transfer ? _transfer->received.load() : 0;
}

std::int64_t WebRequest::DownloadLength() const {
    return _transfer ? _transfer->length.load() : 0;
}

void WebRequest::DeliverProgress() {
    if (_done || !_onProgress) {
        return;
    }
    auto received = _transfer->received.load();
    // Nothing new since the last report. _lastReported starts at -1, so a first report of 0 bytes
    // still goes out.
    if (received == _lastReported) {
        return;
    }
    _lastReported = received;
    _onProgress(*this, received, _transfer->length.load());
}

void WebRequest::DeliverFinished() {
    if (_done) {
        return;
    }
    _done = true;
    _inFlight.erase(this);
    _finalState = _transfer->finalState;
    _response = _transfer->response;
    _error = _transfer->error;
    if (_onFinished) {
        // A copy: the handler may replace or clear its own slot.
        auto handler = _onFinished;
        // Called last: State, Response and ErrorText already give the outcome, and the request has
        // left _inFlight.
        handler(*this, _response);
    }
}

}  // namespace orv::engine
