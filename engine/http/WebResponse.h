#pragma once
// One HTTP response as the client received it: status, reason phrase, headers
// and the whole body. Immutable once delivered; shared by whoever keeps it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orv::engine {

// A body shared without copying between every receiver of one transfer.
using ByteBuffer = std::shared_ptr<const std::vector<std::uint8_t>>;

class WebResponse {
public:
    WebResponse(int statusCode, std::string message, std::map<std::string, std::string> headers,
                ByteBuffer data)
        : _statusCode(statusCode),
          _message(std::move(message)),
          _headers(std::move(headers)),
          _data(data ? std::move(data) : std::make_shared<const std::vector<std::uint8_t>>()) {}

    int StatusCode() const { return _statusCode; }
    // The reason phrase of the status line ("Not Found"); empty when the
    // server sent none (HTTP/2 never does).
    const std::string& Message() const { return _message; }
    // Never null; empty for an empty body.
    const ByteBuffer& Data() const { return _data; }
    std::string DataAsText() const { return std::string(_data->begin(), _data->end()); }
    // Header value by name, case-insensitive; empty when absent. A repeated
    // header keeps its last value.
    std::string Header(const std::string& name) const;

private:
    int _statusCode;
    std::string _message;
    std::map<std::string, std::string> _headers;  // lower-case names
    ByteBuffer _data;
};

}  // namespace orv::engine
