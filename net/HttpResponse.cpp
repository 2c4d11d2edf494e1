/*
 * Captures a finished request's state, response and failure text, so the result can be read
 * without going back to the request.
 */
#include "net/HttpResponse.h"

namespace orv {

std::shared_ptr<HttpResponse> HttpResponse::Response(
    const engine::WebRequest& request, std::shared_ptr<const engine::WebResponse> response) {
    return std::make_shared<HttpResponse>(request, std::move(response));
}

// The error text tests the member `_response`, as the parameter has already been moved from;
// `_response` must stay declared before `_transportError`.
HttpResponse::HttpResponse(const engine::WebRequest& request,
                           std::shared_ptr<const engine::WebResponse> response)
    : _reqState(request.State()),
      _response(std::move(response)),
      _transportError(_response ? std::string() : request.ErrorText()) {}

bool HttpResponse::IsSuccess() const {
    int code = StatusCode();
    return (code >= 200 && code <= 299) || code == 304;
}

}  // namespace orv
