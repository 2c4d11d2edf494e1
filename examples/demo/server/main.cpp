// The demo game's server: `orv_demo_server [--port N] [--push-ms MS]`.
//
// Listens on 127.0.0.1 (port N, or a free one when N is 0 or absent),
// prints "demo-server: listening on 127.0.0.1:<port>" and serves clients
// one poll loop at a time: a login is answered with a welcome and followed
// by a pushed message after MS milliseconds (300 by default), an echo is
// sent back, a save (encoded with "pb") is decoded and described back,
// a kick closes the connection, a quit is answered with "bye"
// and closes it. Runs until SIGINT or SIGTERM.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "examples/demo/server/DemoFrames.h"
#include "examples/demo/server/SaveMessage.h"

namespace {

using Clock = std::chrono::steady_clock;
using orv::demo::ClientFrame;

// A volatile sig_atomic_t is a type that a signal handler may portably write while the main loop
// reads it.
volatile std::sig_atomic_t stopping = 0;

void OnSignal(int) {
    stopping = 1;
}

// What the server keeps per connection. `in` holds received bytes that do not yet make a whole
// frame, `sent` numbers the outgoing frames, and pushAt has meaning only while pushPending is set.
struct Client {
    int id = 0;
    std::vector<std::uint8_t> in;
    std::uint32_t sent = 0;
    std::string name;
    bool pushPending = false;
    Clock::time_point pushAt;
};

// Serves all clients on one thread, so no state needs a lock. It closes the client sockets itself,
// while the listener stays with main. References into _clients survive inserting or erasing other
// entries, but not a Drop of their own.
class DemoServer {
public:
    DemoServer(int listener, std::chrono::milliseconds pushDelay)
        : _listener(listener), _pushDelay(pushDelay) {}

    void Run() {
        while (!stopping) {
            // Rebuilt each round from the current clients, with the listener at index 0.
            std::vector<pollfd> fds{{_listener, POLLIN, 0}};
            for (auto& [fd, client] : _clients) {
                fds.push_back({fd, POLLIN, 0});
            }
            // The 20 ms timeout bounds how long an idle loop takes to notice a due push or a stop
            // request. On EINTR the revents are still zero, so the round falls through to the
            // check of `stopping`.
            if (poll(fds.data(), fds.size(), 20) < 0 && errno != EINTR) {
                std::perror("demo-server: poll");
                return;
            }
            // Accepting comes before reading: a descriptor closed by a Read in this round cannot
            // be handed to a new client while the old list is still being walked.
            if (fds[0].revents & POLLIN) {
                Accept();
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                // Hang-ups and errors go through Read as well, where recv reports them and the
                // client is dropped.
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    Read(fds[i].fd);
                }
            }
            SendDuePushes();
        }
        for (auto& [fd, client] : _clients) {
            close(fd);
        }
    }

private:
    void Accept() {
        // Takes one connection per round. Others wait in the backlog and keep the listener
        // readable for the next poll.
        int fd = accept(_listener, nullptr, nullptr);
        if (fd < 0) {
            return;
        }
        Client& client = _clients[fd];
        // Ids count up from 1 and are not reused, unlike descriptors, so log lines stay
        // unambiguous.
        client.id = ++_accepted;
        std::printf("demo-server: client %d connected\n", client.id);
    }

    void Read(int fd) {
        Client& client = _clients[fd];
        std::uint8_t buffer[4096];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the peer closed its side and a negative value means an error; both end the
        // client.
        if (n <= 0) {
            std::printf("demo-server: client %d left\n", client.id);
            Drop(fd);
            return;
        }
        client.in.insert(client.in.end(), buffer, buffer + n);
        bool bad = false;
        // One recv may complete several frames or none, so this runs until no whole frame is left.
        // Bodies up to 1 << 20 = 1048576 bytes are accepted.
        while (auto frame = orv::demo::TakeClientFrame(client.in, 1 << 20, bad)) {
            if (!Handle(fd, client, *frame)) {
                Drop(fd);
                // `client` refers to the erased entry after Drop, so nothing may touch it from
                // here on.
                return;
            }
        }
        // Reached after the whole frames ahead of the oversized one have been answered.
        if (bad) {
            std::printf("demo-server: client %d sent an oversized frame\n", client.id);
            Drop(fd);
        }
    }

    // False when the connection is to be closed.
    bool Handle(int fd, Client& client, const ClientFrame& frame) {
        switch (frame.type) {
            case orv::demo::Login:
                client.name = frame.body;
                // There is one pending push per client: a second login before it is due replaces
                // the name and restarts the delay.
                client.pushPending = true;
                client.pushAt = Clock::now() + _pushDelay;
                std::printf("demo-server: client %d logged in as %s\n", client.id,
                            frame.body.c_str());
                return Send(fd, client, orv::demo::Login, frame.sequence, "welcome " + frame.body);
            case orv::demo::Echo:
                return Send(fd, client, orv::demo::Echo, frame.sequence, frame.body);
            case orv::demo::Save: {
                // A body that does not decode still gets an answer, and the connection stays open.
                const auto save = orv::demo::DecodeSave(frame.body);
                const std::string answer =
                    save ? "saved " + orv::demo::Describe(*save) : "not a save message";
                std::printf("demo-server: client %d: %s\n", client.id, answer.c_str());
                return Send(fd, client, orv::demo::Save, frame.sequence, answer);
            }
            case orv::demo::Kick:
                std::printf("demo-server: client %d kicked\n", client.id);
                return false;
            case orv::demo::Quit:
                std::printf("demo-server: client %d quit\n", client.id);
                // The result is ignored because the connection closes either way.
                Send(fd, client, orv::demo::Quit, frame.sequence, "bye");
                return false;
            default:
                std::printf("demo-server: client %d sent unknown type %u\n", client.id,
                            static_cast<unsigned>(frame.type));
                return true;
        }
    }

    void SendDuePushes() {
        auto now = Clock::now();
        // Failures are collected and dropped after the loop, since Drop erases from the map being
        // iterated.
        std::vector<int> failed;
        for (auto& [fd, client] : _clients) {
            if (client.pushPending && now >= client.pushAt) {
                client.pushPending = false;
                // Sequence 0 goes out because a push answers no request.
                if (!Send(fd, client, orv::demo::Push, 0, "news for " + client.name)) {
                    failed.push_back(fd);
                }
            }
        }
        for (int fd : failed) {
            Drop(fd);
        }
    }

    // Replies carry the request's number in SequenceIDf, while SequenceIDb counts this client's
    // outgoing frames from 1. False means the connection can no longer be written to.
    bool Send(int fd, Client& client, std::uint16_t type, std::uint32_t sequence,
              const std::string& body) {
        orv::NSMessage message;
        message.Type = type;
        message.SequenceIDf = sequence;
        message.SequenceIDb = ++client.sent;
        message.Data.assign(body.begin(), body.end());
        std::vector<std::uint8_t> bytes = orv::demo::ServerFrame(message);
        std::size_t done = 0;
        // send may take part of the data, so the loop continues from what was accepted.
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the process.
        while (done < bytes.size()) {
            ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    void Drop(int fd) {
        close(fd);
        _clients.erase(fd);
    }

    int _listener;
    std::chrono::milliseconds _pushDelay;
    std::map<int, Client> _clients;
    int _accepted = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    int pushMs = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--port") {
            port = std::atoi(argv[i + 1]);
        } else if (flag == "--push-ms") {
            pushMs = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: orv_demo_server [--port N] [--push-ms MS]\n");
            return 2;
        }
    }
    // Line buffering gets each log line out at once even when stdout is a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    int listener = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    // Lets a restarted server bind its port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    // The calls run in this order and stop at the first failure, so errno belongs to the one that
    // failed. With port 0 the system picks a port, and getsockname writes it into `address` for
    // the line printed below.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::fprintf(stderr, "demo-server: cannot listen on port %d: %s\n", port,
                     std::strerror(errno));
        return 1;
    }
    std::printf("demo-server: listening on 127.0.0.1:%d\n", ntohs(address.sin_port));
    DemoServer(listener, std::chrono::milliseconds(pushMs)).Run();
    close(listener);
    std::printf("demo-server: stopped\n");
    return 0;
}
