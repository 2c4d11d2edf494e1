#pragma once
// An in-process HTTP server on a free loopback port, for the answers a real
// web server will not give: bodies cut short, stalls, wrong lengths, resets,
// errors and slow trickles. Routes are exact paths; requests are recorded.
//
//   orv::test::HttpTestServer server;
//   server.Route("/cut", std::string(1000, 'x'), HttpTestServer::Fault::CutShort);
//   std::string url = server.Url("/cut");

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orv::test {

class HttpTestServer {
public:
    enum class Fault {
        None,
        // Announces the whole length, sends half the body, closes.
        CutShort,
        // Sends the headers and half the body, then sends nothing more until
        // the server stops.
        Stall,
        // Announces half the length and sends the whole body: the client
        // sees a complete but truncated body.
        WrongLength,
        // Sends half the body, then resets the connection (RST).
        Reset,
        // Sends the body in `chunks` pieces, `interval` apart; without a
        // length (chunked) when announceLength is false.
        Trickle,
    };

    struct Answer {
        int status = 200;
        std::string body;
        Fault fault = Fault::None;
        std::map<std::string, std::string> headers;
        int chunks = 10;
        std::chrono::milliseconds interval{20};
        bool announceLength = true;
    };

    struct Part {
        std::string name, fileName, contentType, content;
    };

    struct Received {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // lower-case names
        std::string body;
        std::map<std::string, std::string> params;  // query and URL-encoded form
        std::vector<Part> parts;                    // multipart form
    };

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Unknown paths answer 404 "not found".
    void Route(const std::string& path, Answer answer);
    void Route(const std::string& path, std::string body, Fault fault = Fault::None,
               int status = 200);
    int Port() const;
    std::string Url(const std::string& path) const;

    // Requests seen so far for path, in arrival order. Thread-safe.
    std::vector<Received> Requests(const std::string& path) const;
    int Hits(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace orv::test
