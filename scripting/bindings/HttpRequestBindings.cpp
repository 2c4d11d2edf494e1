// HTTP requests from the scripts. A request that has been sent keeps itself
// alive until it has delivered, so a script may drop its last reference to it
// and still get the callback.

#include <memory>
#include <optional>
#include <string>

#include "engine/MainThread.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/HttpShared.h"
#include "scripting/bindings/NetFaultsShared.h"

namespace orv {

namespace {

using RequestPtr = std::shared_ptr<HttpRequest>;

RequestPtr NewRequest(const std::string& url, const std::string& method) {
    return std::make_shared<HttpRequest>(url, method);
}

void Send(const RequestPtr& request) {
    // The callback list holds the request until it delivers; the last
    // reference goes in the next frame, not while the request is delivering.
    request->AddCallback([keep = request](const std::shared_ptr<HttpResponse>&) {
        engine::MainThread::Post([keep] {});
    });
    request->Send();
}

}  // namespace

void BindHttpRequest(bind::Registry& registry) {
    using Text = std::optional<std::string>;
    registry.Shared<HttpRequest>("A GET or POST request to a web back end.")
        .Static("Request", &NewRequest, "A new request; method is \"GET\" or \"POST\".")
        .Static("New", &NewRequest, "A new request; method is \"GET\" or \"POST\".")
        .Method("SetConnectTimeout", &HttpRequest::SetConnectTimeout,
                "Seconds allowed to connect (20 by default).")
        .Method("SetTimeout", &HttpRequest::SetTimeout,
                "Seconds allowed for the whole request (60 by default).")
        .Method("SetDisableCache", &HttpRequest::SetDisableCache,
                "Asks the caches on the way to go to the origin server.")
        .Method("SetFaults", &HttpRequest::SetFaults,
                "Network faults for this request (a table, as NetFaults.SetDefault).")
        .Method("AddField", &HttpRequest::AddField, "Adds a text form field.")
        .Method(
            "AddBinaryData",
            [](HttpRequest& r, const std::string& name, engine::Bytes content, const Text& fileName,
               const Text& mimeType) {
                if (mimeType) {
                    r.AddBinaryData(name, std::move(content), fileName.value_or(""), *mimeType);
                } else if (fileName) {
                    r.AddBinaryData(name, std::move(content), *fileName);
                } else {
                    r.AddBinaryData(name, std::move(content));
                }
            },
            "Adds a binary part (a string), with an optional file name and MIME type.")
        .Method(
            "AddCallback",
            [](HttpRequest& r, const bind::LuaFunction& callback) {
                if (callback) {
                    r.AddCallback([callback](const std::shared_ptr<HttpResponse>& response) {
                        callback.Call(response);
                    });
                }
            },
            "function(response): called once when the request has finished.")
        .Method("Send", &Send, "Sends the request.")
        .ReadOnly("State", &HttpRequest::State,
                  "Initial 0, Queued 1, Processing 2, Finished 3, Error 4, Aborted 5, "
                  "ConnectionTimedOut 6, TimedOut 7.");
}

}  // namespace orv
