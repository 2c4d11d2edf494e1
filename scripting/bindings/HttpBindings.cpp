// HTTP requests from the scripts. A request and each response are objects
// the script owns; a request that has been sent also keeps itself alive
// until it has delivered, so a script may drop its last reference to it
// and still get the callback.

#include <memory>
#include <optional>
#include <string>

#include "engine/MainThread.h"
#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

namespace script {

// The script's handle on one response.
class HttpResponse : public engine::Object {
    // The handle is an engine Object, so it can be returned to Lua as an Owned value, while the
    // net response inside has no need to know about scripts.
    ORV_TYPE(HttpResponse, engine::Object)
public:
    // The pointer is taken by value and moved into the member, which saves one reference count
    // change.
    explicit HttpResponse(std::shared_ptr<orv::HttpResponse> response)
        : response(std::move(response)) {}
    // Shared with the net layer, so the response stays readable for as long as the script keeps
    // this handle, even after the request is gone.
    std::shared_ptr<orv::HttpResponse> response;
};

// The script's handle on one request.
class HttpRequest : public engine::Object {
    ORV_TYPE(HttpRequest, engine::Object)
public:
    // The net request is built in place as a member, so it lives exactly as long as this handle.
    HttpRequest(const std::string& url, const std::string& method) : request(url, method) {}

    // Sends the request and makes the handle own itself until delivery. Without that, a script
    // that drops its last reference would destroy the handle, and the request inside it, before
    // the response came.
    void Send() {
        // A second Send must not take another self reference or add another release callback. The
        // call is still passed on to the net request below.
        if (!_sent) {
            _sent = true;
            // shared_from_this works only on an object that a shared_ptr already owns, which
            // NewRequest ensures by using make_shared. The cast brings the pointer back to this
            // class.
            _inFlight = std::static_pointer_cast<HttpRequest>(shared_from_this());
            // Released in the next frame: the request is still delivering now.
            request.AddCallback([this](const std::shared_ptr<orv::HttpResponse>&) {
                // The raw this is still valid here because _inFlight has held the object up to
                // this point. Moving it out ends the self ownership, and the empty task carries
                // the reference until the main thread has run and dropped it.
                engine::MainThread::Post([keep = std::move(_inFlight)] {});
            });
        }
        request.Send();
    }

    orv::HttpRequest request;

private:
    // Goes from false to true once and is never reset, so a handle sets up its self reference for
    // one delivery only.
    bool _sent = false;
    // Empty before Send and again after delivery; in between it points at this same object on
    // purpose.
    std::shared_ptr<HttpRequest> _inFlight;
};

}  // namespace script

namespace {

using Request = script::HttpRequest;
using Response = script::HttpResponse;

// make_shared is needed here, not just convenient, because Send later calls shared_from_this on
// the object.
bind::Owned<Request> NewRequest(const std::string& url, const std::string& method) {
    return {std::make_shared<Request>(url, method)};
}

}  // namespace

// Request and New are two script names for the same factory. The setters are lambdas because the
// script class wraps the net request and does not derive from it.
void BindHttpRequest(bind::Registry& registry) {
    using Text = std::optional<std::string>;
    registry.Class<Request>("HttpRequest", "A GET or POST request to a web back end.")
        .Static("Request", &NewRequest, "A new request; method is \"GET\" or \"POST\".")
        .Static("New", &NewRequest, "A new request; method is \"GET\" or \"POST\".")
        .Method(
            "SetConnectTimeout", [](Request& r, int sec) { r.request.SetConnectTimeout(sec); },
            "Seconds allowed to connect (20 by default).")
        .Method(
            "SetTimeout", [](Request& r, int sec) { r.request.SetTimeout(sec); },
            "Seconds allowed for the whole request (60 by default).")
        .Method(
            "SetDisableCache", [](Request& r, bool val) { r.request.SetDisableCache(val); },
            "Asks the caches on the way to go to the origin server.")
        .Method(
            "AddField",
            [](Request& r, const std::string& name, const std::string& value) {
                r.request.AddField(name, value);
            },
            "Adds a text form field.")
        .Method(
            "AddBinaryData",
            [](Request& r, const std::string& name, engine::Bytes content, const Text& fileName,
               const Text& mimeType) {
                // A MIME type without a file name still needs something in the name's position, so
                // an empty string is passed. For example, (name, content, nil, "image/png") goes
                // on as name, content, "" and "image/png".
                if (mimeType) {
                    r.request.AddBinaryData(name, std::move(content), fileName.value_or(""),
                                            *mimeType);
                } else if (fileName) {
                    r.request.AddBinaryData(name, std::move(content), *fileName);
                } else {
                    // With neither option given, the shorter overload is called, which leaves the
                    // name and type to the net request.
                    r.request.AddBinaryData(name, std::move(content));
                }
            },
            "Adds a binary part (a string), with an optional file name and MIME type.")
        .Method(
            "AddCallback",
            [](Request& r, const bind::LuaFunction& callback) {
                // An empty function is dropped at once; registered, it would be called when the
                // response arrives.
                if (!callback) {
                    return;
                }
                // The function is captured by value because it has to outlive this call. Each
                // registered callback wraps the response in a new handle, so two callbacks get
                // different script objects over the same response.
                r.request.AddCallback([callback](const std::shared_ptr<orv::HttpResponse>& resp) {
                    callback.Call(bind::Owned<Response>{std::make_shared<Response>(resp)});
                });
            },
            "function(response): called once when the request has finished.")
        .Method("Send", &Request::Send, "Sends the request.")
        .ReadOnly(
            "State", [](const Request& r) { return r.request.State(); },
            "Initial 0, Queued 1, Processing 2, Finished 3, Error 4, Aborted 5, "
            "ConnectionTimedOut 6, TimedOut 7.");
}

void BindHttpResponse(bind::Registry& registry) {
    registry.Class<Response>("HttpResponse", "The outcome of one HttpRequest.")
        .ReadOnly(
            "StatusCode", [](const Response& r) { return r.response->StatusCode(); },
            "The status code, or -1 without a response.")
        .ReadOnly(
            "IsSuccess", [](const Response& r) { return r.response->IsSuccess(); },
            "200..299 or 304.")
        .ReadOnly(
            "Data",
            [](const Response& r) -> std::optional<std::string> {
                // The buffer is tested like a pointer: null means there is no body to give and
                // reads as nil, while a buffer of zero length reads as an empty string.
                engine::ByteBuffer data = r.response->Data();
                if (!data) {
                    return std::nullopt;
                }
                // Built from the range of bytes, so zero bytes inside a binary body are kept.
                return std::string(data->begin(), data->end());
            },
            "The body (a string), or nil without a response.")
        .ReadOnly(
            "DataAsText", [](const Response& r) { return r.response->DataAsText(); },
            "The body as text; empty without a response.")
        .ReadOnly(
            "Message", [](const Response& r) { return r.response->Message(); },
            "The status message; empty without a response.")
        .ReadOnly(
            "ReqState", [](const Response& r) { return r.response->ReqState(); },
            "The request's final state (as HttpRequest.State).");
}

}  // namespace orv
