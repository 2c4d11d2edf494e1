#pragma once
// The outcome of one HttpRequest, handed to its callbacks. Read-only.
// Without a response (connection failure, time-out, abort, a broken body)
// StatusCode is -1, Data null, DataAsText empty, Message the transport's
// reason (the client library's text, as "Could not resolve host: ..."), and
// ReqState says which kind of failure it was.

#include <memory>
#include <string>

#include "engine/http/WebRequest.h"

namespace orv {

class HttpResponse {
public:
    // Wraps a completion of the platform's client; response may be null.
    static std::shared_ptr<HttpResponse> Response(
        const engine::WebRequest& request, std::shared_ptr<const engine::WebResponse> response);

    HttpResponse(const engine::WebRequest& request,
                 std::shared_ptr<const engine::WebResponse> response);

    int StatusCode() const { return _response ? _response->StatusCode() : -1; }
    // 200..299, or 304 (not modified).
    bool IsSuccess() const;
    // The body; null without a response.
    engine::ByteBuffer Data() const { return _response ? _response->Data() : nullptr; }
    std::string DataAsText() const { return _response ? _response->DataAsText() : std::string(); }
    // The reason phrase; without a response, why there is none.
    std::string Message() const { return _response ? _response->Message() : _transportError; }
    // The request's final state.
    engine::WebRequestState ReqState() const { return _reqState; }

private:
    // The request's state is taken when the completion is wrapped, so a
    // response kept by a script stays valid after its request is gone.
    engine::WebRequestState _reqState;
    std::shared_ptr<const engine::WebResponse> _response;
    std::string _transportError;
};

}  // namespace orv
