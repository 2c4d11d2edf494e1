/*
 * Runs a TCP server on loopback that splits the client's byte stream into frames, records them and
 * can echo them back. One thread accepts, and each connection has a reader thread that alone
 * receives from and closes its descriptor. The server's mutex guards the connection list, the
 * recorded frames and the flags, and each change that a wait depends on is announced through one
 * condition variable. Each connection's write mutex guards sends and the descriptor's end. Tests
 * act on the newest connection only.
 */
#include "tests/support/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace orv::test {

namespace {

// Appends the lowest bytes first: 0x1234 in 2 bytes becomes 34 12. Higher bytes that do not fit
// are dropped.
void Put(ByteArray& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The inverse of Put, for at most 4 bytes, since a wider shift would overrun the 32-bit value.
std::uint32_t Get(const std::uint8_t* in, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= std::uint32_t{in[i]} << (8 * i);
    }
    return value;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a write to a closed peer
// into a false return instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A listening socket on the loopback address of the family, on a free port.
int Listen(GameServer::Family family, int backlog, int receiveBuffer, std::uint16_t& port) {
    const bool v6 = family == GameServer::Family::IPv6;
    int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("GameServer: socket failed");
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Set before listen, so that accepted sockets inherit the size; 0 keeps the system default.
    if (receiveBuffer > 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    // The zeroed address leaves the port at 0, which asks the kernel for a free one; getsockname
    // below reads back its choice.
    sockaddr_storage address{};
    socklen_t length;
    if (v6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_loopback;
        length = sizeof(sockaddr_in6);
    } else {
        auto* in = reinterpret_cast<sockaddr_in*>(&address);
        in->sin_family = AF_INET;
        in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(sockaddr_in);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd, backlog) != 0) {
        ::close(fd);
        throw std::runtime_error(std::string("GameServer: cannot listen: ") + std::strerror(errno));
    }
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                    : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return fd;
}

}  // namespace

struct GameServer::Connection {
    // Changed only by the reader, which may therefore receive without a lock; other threads must
    // hold writeMutex and check for -1 before using it.
    int fd = -1;
    std::thread reader;
    std::mutex writeMutex;
    // The accept thread, ResetConnection and the destructor may all want to join the same reader;
    // the second to arrive finds it no longer joinable.
    std::mutex joinMutex;
    // Touched by the reader thread alone, so it needs no lock.
    std::uint32_t framesSeen = 0;
    // Guarded by the server's mutex.
    bool stopReading = false;
    bool peerClosed = false;

    void JoinReader() {
        std::lock_guard lock(joinMutex);
        if (reader.joinable()) {
            reader.join();
        }
    }
};

GameServer::GameServer(Options options) : _options(options), _echo(options.echo) {
    _listener = Listen(options.family, 64, options.receiveBuffer, _port);
    // Started last, because AcceptLoop reads the listener at once.
    _acceptThread = std::thread([this] { AcceptLoop(); });
}

GameServer::~GameServer() {
    // Joins the accept thread first, so no connection can be added after the list is copied below.
    CloseListener();
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Copied so that the joins run without the mutex: an ending reader takes it to set
        // peerClosed, and joining under it would deadlock.
        connections = _connections;
    }
    _changed.notify_all();
    for (auto& connection : connections) {
        {
            std::lock_guard writing(connection->writeMutex);
            if (connection->fd >= 0) {
                ::shutdown(connection->fd, SHUT_RDWR);
            }
        }
        // Outside the writeMutex scope, since the reader needs that mutex to close its descriptor.
        connection->JoinReader();
    }
}

std::string GameServer::Host() const {
    return _options.family == Family::IPv6 ? "::1" : "127.0.0.1";
}

// Builds a server frame with a 14-byte header: body length, type and two sequence numbers. The
// length counts the body alone, so a 3-byte body writes 3 there and makes 17 bytes in all.
ByteArray GameServer::Frame(std::uint16_t type, std::uint32_t sequenceIDf,
                            std::uint32_t sequenceIDb, const ByteArray& body) {
    ByteArray out;
    out.reserve(14 + body.size());
    Put(out, body.size(), 4);
    Put(out, type, 2);
    Put(out, sequenceIDf, 4);
    Put(out, sequenceIDb, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The client's header has one sequence number and so takes 10 bytes, the size ReadLoop parses.
ByteArray GameServer::ClientFrameBytes(std::uint16_t type, std::uint32_t sequenceIDf,
                                       const ByteArray& body) {
    ByteArray out;
    Put(out, body.size(), 4);
    Put(out, type, 2);
    Put(out, sequenceIDf, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void GameServer::AcceptLoop() {
    for (;;) {
        int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // An interrupted call or a client that gave up before the accept must not end the
            // server. Other errors do, including the one caused by CloseListener's shutdown.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        // Called before taking the mutex, which it locks itself. Joined connections stay in the
        // list, so ConnectionCount keeps counting them.
        JoinFinishedReaders();
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                ::close(fd);
                return;
            }
            _connections.push_back(connection);
            // Started under the mutex, which the reader's first step also takes, so the thread
            // member is assigned before the reader can go further or report its end.
            connection->reader = std::thread([this, connection] { ReadLoop(connection); });
        }
        _changed.notify_all();
    }
}

void GameServer::ReadLoop(const std::shared_ptr<Connection>& connection) {
    ByteArray pending;
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            // A pause takes effect only here, so a recv that is already waiting still delivers one
            // more chunk.
            _changed.wait(lock, [&] { return !connection->stopReading || _stopping; });
            if (_stopping) {
                break;
            }
        }
        ssize_t n = ::recv(connection->fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // 0 means that the stream was shut down in order; a negative result, such as after a
        // reset, ends the connection the same way.
        if (n <= 0) {
            break;
        }
        pending.insert(pending.end(), buffer.begin(), buffer.begin() + n);
        std::size_t position = 0;
        std::vector<ClientFrame> frames;
        // Takes every complete frame and leaves the rest for the next chunk. With 25 bytes pending
        // and a first length of 5, the first frame uses 15; if the next header says 4, it needs 14
        // but has 10, so those wait.
        while (pending.size() - position >= 10) {
            const std::uint8_t* header = pending.data() + position;
            std::uint32_t length = Get(header, 4);
            if (pending.size() - position < 10 + std::size_t{length}) {
                break;
            }
            ClientFrame frame;
            frame.Length = length;
            frame.Type = static_cast<std::uint16_t>(Get(header + 4, 2));
            frame.SequenceIDf = Get(header + 6, 4);
            frame.Data.assign(header + 10, header + 10 + length);
            position += 10 + std::size_t{length};
            frames.push_back(std::move(frame));
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(position));
        bool echo;
        {
            std::lock_guard lock(_mutex);
            echo = _echo;
            // Counts raw bytes, including those of an unfinished frame, so WaitForBytes can
            // succeed before WaitForFrames does.
            _receivedBytes += static_cast<std::size_t>(n);
        }
        // Recorded before the echo goes out, so a client that has its answer
        // finds the frame recorded.
        {
            std::lock_guard lock(_mutex);
            _received.insert(_received.end(), frames.begin(), frames.end());
        }
        _changed.notify_all();
        if (echo) {
            ByteArray out;
            for (const auto& frame : frames) {
                ByteArray reply =
                    Frame(frame.Type, frame.SequenceIDf, connection->framesSeen++, frame.Data);
                out.insert(out.end(), reply.begin(), reply.end());
            }
            std::lock_guard lock(connection->writeMutex);
            SendAll(connection->fd, out.data(), out.size());
        } else {
            // Keeps the index going while echo is off: after 3 silent frames the first echoed one
            // carries 3.
            connection->framesSeen += static_cast<std::uint32_t>(frames.size());
        }
    }
    {
        // The descriptor goes with the reader, so a long run of connections
        // keeps none open.
        std::lock_guard writing(connection->writeMutex);
        ::close(connection->fd);
        connection->fd = -1;
    }
    {
        std::lock_guard lock(_mutex);
        connection->peerClosed = true;
    }
    _changed.notify_all();
}

void GameServer::JoinFinishedReaders() {
    std::vector<std::shared_ptr<Connection>> finished;
    {
        std::lock_guard lock(_mutex);
        for (auto& connection : _connections) {
            if (connection->peerClosed && connection->reader.joinable()) {
                finished.push_back(connection);
            }
        }
    }
    for (auto& connection : finished) {
        connection->JoinReader();
    }
}

std::shared_ptr<GameServer::Connection> GameServer::Latest() const {
    std::lock_guard lock(_mutex);
    return _connections.empty() ? nullptr : _connections.back();
}

// Counts connections since the server started, closed ones included.
bool GameServer::WaitForConnections(int n, Clock::duration timeout) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout,
                             [&] { return static_cast<int>(_connections.size()) >= n; });
}

int GameServer::ConnectionCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_connections.size());
}

int GameServer::OpenConnectionCount() const {
    std::lock_guard lock(_mutex);
    int open = 0;
    for (const auto& connection : _connections) {
        open += connection->peerClosed ? 0 : 1;
    }
    return open;
}

// Looks at the newest connection only. The flag is set whenever its reader ends, so a close made
// by the server satisfies the wait too.
bool GameServer::WaitForPeerClose(Clock::duration timeout) {
    std::unique_lock lock(_mutex);
    // The client may see its connect complete before the accept is counted.
    return _changed.wait_for(
        lock, timeout, [&] { return !_connections.empty() && _connections.back()->peerClosed; });
}

std::vector<ClientFrame> GameServer::Received() const {
    std::lock_guard lock(_mutex);
    return _received;
}

std::size_t GameServer::ReceivedCount() const {
    std::lock_guard lock(_mutex);
    return _received.size();
}

std::size_t GameServer::ReceivedBytes() const {
    std::lock_guard lock(_mutex);
    return _receivedBytes;
}

bool GameServer::WaitForFrames(std::size_t n, Clock::duration timeout) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _received.size() >= n; });
}

bool GameServer::WaitForBytes(std::size_t n, Clock::duration timeout) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _receivedBytes >= n; });
}

// Sends the bytes as given, without adding a header, so a test can split a frame over several
// calls. The lock keeps them from mixing with an echo. True means that the kernel took them, not
// that the client read them.
bool GameServer::Send(const ByteArray& bytes) {
    auto connection = Latest();
    if (!connection) {
        return false;
    }
    std::lock_guard lock(connection->writeMutex);
    return connection->fd >= 0 && SendAll(connection->fd, bytes.data(), bytes.size());
}

void GameServer::SetEcho(bool echo) {
    std::lock_guard lock(_mutex);
    // ReadLoop samples this once per chunk, so frames already being answered keep the old setting.
    _echo = echo;
}

void GameServer::StopReading() {
    auto connection = Latest();
    std::lock_guard lock(_mutex);
    if (connection) {
        connection->stopReading = true;
    }
}

void GameServer::ResumeReading() {
    auto connection = Latest();
    {
        std::lock_guard lock(_mutex);
        if (connection) {
            connection->stopReading = false;
        }
    }
    _changed.notify_all();
}

void GameServer::CloseConnection() {
    if (auto connection = Latest()) {
        std::lock_guard writing(connection->writeMutex);
        // Only shuts down: closing here could let another socket reuse the number while the reader
        // still receives on it. A paused reader closes it once resumed.
        if (connection->fd >= 0) {
            ::shutdown(connection->fd, SHUT_RDWR);
        }
    }
}

void GameServer::ResetConnection() {
    auto connection = Latest();
    if (!connection) {
        return;
    }
    {
        std::lock_guard writing(connection->writeMutex);
        if (connection->fd < 0) {
            return;
        }
        // With a zero linger the reader's close sends a reset; waking it
        // with a read shutdown sends nothing yet.
        linger hard{1, 0};
        setsockopt(connection->fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::shutdown(connection->fd, SHUT_RD);
    }
    {
        std::lock_guard lock(_mutex);
        // A paused reader would never reach recv, and the join below would wait forever.
        connection->stopReading = false;
    }
    _changed.notify_all();
    // Once this returns, the descriptor has been closed, and with it the reset issued.
    connection->JoinReader();
}

void GameServer::CloseListener() {
    if (_listener < 0) {
        return;
    }
    ::shutdown(_listener, SHUT_RDWR);
    // The shutdown wakes the blocked accept; closing waits until the thread has ended, so it
    // cannot accept on a reused number. The -1 makes a second call, such as the destructor's, do
    // nothing.
    if (_acceptThread.joinable()) {
        _acceptThread.join();
    }
    ::close(_listener);
    _listener = -1;
}

// Offers a port where connects hang: nothing accepts, and the shortest backlog is filled in
// advance.
StalledListener::StalledListener() {
    _listener = Listen(GameServer::Family::IPv4, 0, 0, _port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(_port);
    // Fill the accept queue until a connect no longer completes.
    for (int i = 0; i < 16; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        pollfd entry{fd, POLLOUT, 0};
        // No result within 200 ms means that the queue is full. Connects that completed stay open
        // to hold their places.
        if (::poll(&entry, 1, 200) <= 0) {
            ::close(fd);
            return;
        }
        _fillers.push_back(fd);
    }
    throw std::runtime_error("StalledListener: the accept queue never filled");
}

StalledListener::~StalledListener() {
    for (int fd : _fillers) {
        ::close(fd);
    }
    ::close(_listener);
}

}  // namespace orv::test
