/*
 * Exposes a finished request's response to scripts as read-only values taken straight from the
 * shared HttpResponse. Only the body needs converting, from a byte buffer to a Lua string.
 */
#include <optional>
#include <string>

#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/HttpShared.h"

namespace orv {

void BindHttpResponse(bind::Registry& registry) {
    registry.Shared<HttpResponse>("The outcome of one HttpRequest.")
        .ReadOnly("StatusCode", &HttpResponse::StatusCode,
                  "The status code, or -1 without a response.")
        .ReadOnly("IsSuccess", &HttpResponse::IsSuccess, "200..299 or 304.")
        .ReadOnly(
            "Data",
            [](const HttpResponse& r) -> std::optional<std::string> {
                engine::ByteBuffer data = r.Data();
                // No buffer becomes nil, which a script can tell apart from a body that is present
                // but empty.
                if (!data) {
                    return std::nullopt;
                }
                // Copying by range keeps zero bytes, which a conversion from a C string would cut
                // at.
                return std::string(data->begin(), data->end());
            },
            "The body (a string), or nil without a response.")
        .ReadOnly("DataAsText", &HttpResponse::DataAsText,
                  "The body as text; empty without a response.")
        .ReadOnly("Message", &HttpResponse::Message,
                  "The status message; empty without a response.")
        .ReadOnly("ReqState", &HttpResponse::ReqState,
                  "The request's final state (as HttpRequest.State).");
}

}  // namespace orv
