/*
 * Runs cpp-httplib on its own thread and answers each request from a table of routes, with a whole
 * body or with a transfer that is cut, delayed or mislabelled on purpose. Respond records the
 * request, copies the route's answer and, for the faults, leaves a content provider behind that
 * the library calls once it is writing the response. One mutex guards the routes, the records and
 * the stop flag, and is held just for copying or for waiting on the flag. Shutdown raises that
 * flag before it stops and joins the listening thread, so that delayed answers give up.
 */
#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/PollUntil.h"

namespace orv::test {

namespace {

// The server's socket for one request, found by its two ports, for the
// faults that need the raw connection (the library does not hand it out).
int SocketOf(const httplib::Request& request, int serverPort) {
    // Walks the process's open descriptors; files, pipes and the listening socket drop out because
    // they have no IPv4 local and peer address.
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof(local), peerSize = sizeof(peer);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
            local.sin_family != AF_INET) {
            continue;
        }
        // A client in this same process owns a socket with the same two ports the other way round.
        // With the server on 40000 and the client on 51000, the server's end is local 40000, peer
        // 51000; the client's end fails the first test.
        if (ntohs(local.sin_port) == serverPort && ntohs(peer.sin_port) == request.remote_port) {
            return fd;
        }
    }
    return -1;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

struct HttpTestServer::Impl {
    httplib::Server server;
    // Set before the listening thread starts and not changed afterwards, so handlers read it
    // without the lock.
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, Answer> routes;
    std::map<std::string, std::vector<Received>> received;

    // Builds the record without the lock and takes it just to append, so arrival order means the
    // order in which requests get here. A header or parameter that is repeated keeps the last
    // value visited, since the maps hold one value per name.
    void Record(const httplib::Request& request) {
        Received r;
        r.method = request.method;
        r.path = request.path;
        for (auto& [name, value] : request.headers) {
            r.headers[Lower(name)] = value;
        }
        r.body = request.body;
        for (auto& [name, value] : request.params) {
            r.params[name] = value;
        }
        for (auto& [name, file] : request.files) {
            r.parts.push_back({file.name, file.filename, file.content_type, file.content});
        }
        std::lock_guard lock(mutex);
        received[request.path].push_back(std::move(r));
    }

    // Waits up to `duration`; false when the server is stopping.
    bool Pause(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so a stop that came earlier returns at once.
        // wait_for yields the predicate's value, hence the negation.
        return !stopped.wait_for(lock, duration, [this] { return stopping; });
    }

    // Recording comes before the lookup, so requests to unknown paths are kept too. The answer is
    // copied out under the lock; a later Route for the same path does not touch a response already
    // under way.
    void Respond(const httplib::Request& request, httplib::Response& response) {
        Record(request);
        HttpTestServer::Answer answer;
        {
            std::lock_guard lock(mutex);
            auto it = routes.find(request.path);
            if (it == routes.end()) {
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            }
            answer = it->second;
        }
        response.status = answer.status;
        for (auto& [name, value] : answer.headers) {
            response.set_header(name, value);
        }
        // The providers run after this function has returned, so they share ownership of the body
        // instead of pointing into the local answer.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        size_t half = body->size() / 2;
        const char* type = "application/octet-stream";
        switch (answer.fault) {
            case Fault::None:
                response.set_content(*body, type);
                return;
            case Fault::CutShort:
                response.set_content_provider(
                    body->size(), type, [body, half](size_t, size_t, httplib::DataSink& sink) {
                        // The headers already promise the full length. Returning false aborts the
                        // transfer: of 1000 announced bytes the client gets 500.
                        sink.write(body->data(), half);
                        return false;
                    });
                return;
            case Fault::Stall:
                response.set_content_provider(
                    body->size(), type,
                    [this, body, half](size_t offset, size_t, httplib::DataSink& sink) {
                        // The library calls again with the offset moved by what was written: for
                        // 1000 bytes, first 0, then 500. The second call is the one that hangs.
                        if (offset == 0) {
                            sink.write(body->data(), half);
                            return true;
                        }
                        // The 50 ms is just the length of one wait; a stop wakes it early and lets
                        // this worker finish.
                        while (Pause(std::chrono::milliseconds(50))) {
                        }
                        return false;
                    });
                return;
            case Fault::WrongLength:
                response.set_content_provider(
                    half, type, [this, body, &request](size_t, size_t, httplib::DataSink&) {
                        ::send(SocketOf(request, port), body->data(), body->size(), MSG_NOSIGNAL);
                        return false;
                    });
                return;
            case Fault::Reset:
                response.set_content_provider(
                    body->size(), type,
                    [this, body, half, &request](size_t, size_t, httplib::DataSink& sink) {
                        sink.write(body->data(), half);
                        // A zero linger turns the close that follows into a reset.
                        linger hard{1, 0};
                        setsockopt(SocketOf(request, port), SOL_SOCKET, SO_LINGER, &hard,
                                   sizeof(hard));
                        return false;
                    });
                return;
            case Fault::Trickle: {
                int chunks = std::max(1, answer.chunks);
                auto interval = answer.interval;
                // Rounds up so the pieces never exceed the requested count: 1005 bytes in 10
                // chunks give a step of 101, nine full pieces and a last one of 96. The lower
                // bound of 1 keeps the step from being zero for an empty body.
                size_t step = std::max<size_t>(1, (body->size() + chunks - 1) / chunks);
                auto piece = [this, body, step, interval](size_t offset, httplib::DataSink& sink) {
                    // A chunked response has no length to tell the library where to end, so done()
                    // has to close it.
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    // There is no pause before the first piece, so 10 pieces at 20 ms take about
                    // 180 ms. A stop during a pause aborts the transfer.
                    if (offset > 0 && !Pause(interval)) {
                        return false;
                    }
                    sink.write(body->data() + offset, std::min(step, body->size() - offset));
                    return true;
                };
                if (answer.announceLength) {
                    response.set_content_provider(
                        body->size(), type,
                        [piece](size_t offset, size_t, httplib::DataSink& sink) {
                            return piece(offset, sink);
                        });
                } else {
                    response.set_chunked_content_provider(type, piece);
                }
                return;
            }
        }
    }
};

HttpTestServer::HttpTestServer() : _impl(std::make_unique<Impl>()) {
    // One catch-all handler serves the four methods; the exact path match happens in Respond, not
    // in the library's patterns.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        _impl->Respond(request, response);
    };
    _impl->server.Get(".*", handler);
    _impl->server.Post(".*", handler);
    _impl->server.Put(".*", handler);
    _impl->server.Delete(".*", handler);
    // One request per connection: a stopping server never waits for an idle
    // keep-alive connection of the client.
    _impl->server.set_keep_alive_max_count(1);
    _impl->port = _impl->server.bind_to_any_port("127.0.0.1");
    if (_impl->port <= 0) {
        throw std::runtime_error("the test HTTP server cannot bind a loopback port");
    }
    _impl->thread = std::thread([this] { _impl->server.listen_after_bind(); });
    // A stop() that comes before the listening loop has started is lost and
    // leaves the loop (and the destructor's join) waiting for good.
    WaitFor([this] { return _impl->server.is_running(); }, std::chrono::seconds(5),
            "the listening loop");
}

HttpTestServer::~HttpTestServer() {
    {
        // The flag is set under the lock so that a waiter cannot test it, miss the notification
        // and then sleep on. It must precede the join, which would otherwise wait on a stalled
        // answer.
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->stopped.notify_all();
    _impl->server.stop();
    _impl->thread.join();
}

void HttpTestServer::Route(const std::string& path, std::string body, Fault fault, int status) {
    // Leaves the trickle settings at their defaults; pass an Answer to change them.
    Answer answer;
    answer.body = std::move(body);
    answer.fault = fault;
    answer.status = status;
    Route(path, std::move(answer));
}

void HttpTestServer::Route(const std::string& path, Answer answer) {
    std::lock_guard lock(_impl->mutex);
    _impl->routes[path] = std::move(answer);
}

int HttpTestServer::Port() const {
    return _impl->port;
}

std::string HttpTestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_impl->port) + path;
}

std::vector<HttpTestServer::Received> HttpTestServer::Requests(const std::string& path) const {
    std::lock_guard lock(_impl->mutex);
    // Uses find, so asking about a path that was never requested adds no empty entry.
    auto it = _impl->received.find(path);
    return it == _impl->received.end() ? std::vector<Received>{} : it->second;
}

int HttpTestServer::Hits(const std::string& path) const {
    return static_cast<int>(Requests(path).size());
}

}  // namespace orv::test
