/*
 * Wraps an engine web request and fans its single completion out to any number of callbacks.
 * Setters and form data pass straight through to the engine object; this layer adds the method
 * lookup, the callback list and a set of live instances that AbortAll walks. Completion enters
 * through OnFinished, which marks the request delivered and then runs the callbacks. The set has
 * no lock, so creation, destruction and AbortAll belong on one thread.
 */
#include "net/HttpRequest.h"

#include <map>
#include <stdexcept>

#include "engine/Application.h"

namespace orv {

namespace {

const std::map<std::string, engine::HttpMethod>& Methods() {
    static const std::map<std::string, engine::HttpMethod> _methods{
        {"GET", engine::HttpMethod::Get},
        {"POST", engine::HttpMethod::Post},
    };
    return _methods;
}

}  // namespace

// The lookup is case-sensitive, so "get" throws.
engine::HttpMethod HttpRequest::MethodByName(const std::string& method) {
    auto it = Methods().find(method);
    if (it == Methods().end()) {
        throw std::invalid_argument("HttpRequest: unknown method \"" + method +
                                    "\" (use \"GET\" or \"POST\")");
    }
    return it->second;
}

std::unique_ptr<HttpRequest> HttpRequest::Request(const std::string& url,
                                                  const std::string& method) {
    return std::make_unique<HttpRequest>(url, method);
}

// An unknown method throws in the initialiser list, before the instance enters `_live`, so no
// dangling pointer stays behind. The lambda keeps `this`, which relies on the object never being
// copied or moved.
HttpRequest::HttpRequest(const std::string& url, const std::string& method)
    : _request(std::make_unique<engine::WebRequest>(url, MethodByName(method))) {
    _request->SetConnectTimeout(20);
    _request->SetTimeout(60);
    _request->SetOnFinished(
        [this](engine::WebRequest&, const std::shared_ptr<const engine::WebResponse>& response) {
            OnFinished(response);
        });
    _live.insert(this);
}

HttpRequest::~HttpRequest() {
    _live.erase(this);
}

// Requests that were created but not yet sent are in `_live` too, so they also lose their
// callbacks and are aborted.
void HttpRequest::AbortAll() {
    // A callback may hold the last reference to its request, so dropping
    // the callbacks may free it: walk a copy, look each one up again, and
    // drop them last.
    const std::vector<HttpRequest*> live(_live.begin(), _live.end());
    for (HttpRequest* request : live) {
        // The lookup comes first because an earlier round may have freed this request; only a
        // pointer still in the set may be dereferenced. A delivered request has nothing left to
        // stop.
        if (!_live.count(request) || request->_delivered) {
            continue;
        }
        // The local list outlives the Abort call below, so a callback that owns the request keeps
        // it alive until the end of this round.
        auto callbacks = std::move(request->_finishCallbacks);
        request->_finishCallbacks.clear();
        request->_request->Abort();
    }
}

void HttpRequest::SetConnectTimeout(int sec) {
    _request->SetConnectTimeout(sec);
}
void HttpRequest::SetTimeout(int sec) {
    _request->SetTimeout(sec);
}
void HttpRequest::SetDisableCache(bool val) {
    _request->SetDisableCache(val);
}

void HttpRequest::AddField(const std::string& fieldName, const std::string& value) {
    _request->AddField(fieldName, value);
}

void HttpRequest::AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> content) {
    _request->AddBinaryData(fieldName, std::move(content));
}

void HttpRequest::AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> content,
                                const std::string& fileName) {
    _request->AddBinaryData(fieldName, std::move(content), fileName);
}

void HttpRequest::AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> content,
                                const std::string& fileName, const std::string& mimeType) {
    _request->AddBinaryData(fieldName, std::move(content), fileName, mimeType);
}

void HttpRequest::AddCallback(FinishDelegate callback) {
    if (callback && !_delivered) {
        _finishCallbacks.push_back(std::move(callback));
    }
}

void HttpRequest::Send() {
    _request->Send();
}

// The flag is set before any callback runs, so a callback that calls AddCallback is ignored and
// one that calls AbortAll skips this request. The loop uses only locals, which lets a callback
// destroy the request while later ones still run.
void HttpRequest::OnFinished(const std::shared_ptr<const engine::WebResponse>& response) {
    _delivered = true;
    auto wrapped = HttpResponse::Response(*_request, response);
    // Taken out first: a callback may drop the last reference to this request.
    auto callbacks = std::move(_finishCallbacks);
    _finishCallbacks.clear();
    // While the application quits, the callbacks are destroyed without being called.
    if (engine::Application::isQuitting) {
        return;
    }
    for (auto& callback : callbacks) {
        callback(wrapped);
    }
}

}  // namespace orv
