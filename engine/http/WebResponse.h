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
                ByteBuffer data, std::string md5 = {}, std::string fileError = {})
        : _statusCode(statusCode),
          _message(std::move(message)),
          _headers(std::move(headers)),
          _data(data ? std::move(data) : std::make_shared<const std::vector<std::uint8_t>>()),
          _md5(std::move(md5)),
          _fileError(std::move(fileError)) {}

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
    // The body's MD5 digest as 32 lower-case hexadecimal digits, when the
    // request asked for it (WebRequest::SetComputeMd5); empty otherwise.
    const std::string& Md5() const { return _md5; }
    // Why the request's download file could not be written; empty when it
    // was written (or there was none).
    const std::string& FileError() const { return _fileError; }

private:
    int _statusCode;
    std::string _message;
    std::map<std::string, std::string> _headers;  // lower-case names
    ByteBuffer _data;
    std::string _md5;
    std::string _fileError;
};

}  // namespace orv::engine
