#pragma once
// A small HTTP interface for scripts: GET or POST with form fields and binary
// parts, time-outs, a cache switch, and callbacks that get an HttpResponse.
// Main thread only; the callbacks run on the main thread, once per request.
//
//   auto request = HttpRequest::Request("https://api.example/login", "POST");
//   request->AddField("user", name);
//   request->AddCallback([](const std::shared_ptr<HttpResponse>& r) { ... });
//   request->Send();
//
// Destroying the request stops its transfer; no callback is called then.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/http/WebRequest.h"
#include "net/HttpResponse.h"

namespace orv {

using FinishDelegate = std::function<void(const std::shared_ptr<HttpResponse>& response)>;

class HttpRequest {
public:
    // method is "GET" or "POST", exactly; anything else throws
    // std::invalid_argument naming the method.
    static std::unique_ptr<HttpRequest> Request(const std::string& url, const std::string& method);
    HttpRequest(const std::string& url, const std::string& method);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Defaults: 20 seconds to connect, 60 for the whole request.
    void SetConnectTimeout(int sec);
    void SetTimeout(int sec);
    void SetDisableCache(bool val);
    // Network faults for this request (development builds; see
    // engine::WebRequest::SetFaults); NetFaults::Default otherwise.
    void SetFaults(const engine::NetFaults& faults) { _request->SetFaults(faults); }

    void AddField(const std::string& fieldName, const std::string& value);
    // A request with binary parts is sent as multipart form data.
    void AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> content);
    void AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> content,
                       const std::string& fileName);
    void AddBinaryData(const std::string& fieldName, std::vector<std::uint8_t> content,
                       const std::string& fileName, const std::string& mimeType);

    // Appends; an empty callback is ignored, and so is any callback added
    // after the request has delivered.
    void AddCallback(FinishDelegate callback);
    void Send();
    engine::WebRequestState State() const { return _request->State(); }

    // Stops every request in flight without calling its callbacks: a
    // restart ends the requests of the scripts it tears down. Main thread.
    static void AbortAll();

private:
    static engine::HttpMethod MethodByName(const std::string& method);
    void OnFinished(const std::shared_ptr<const engine::WebResponse>& response);

    std::unique_ptr<engine::WebRequest> _request;
    std::vector<FinishDelegate> _finishCallbacks;
    bool _delivered = false;
    static inline std::unordered_set<HttpRequest*> _live;
};

}  // namespace orv
