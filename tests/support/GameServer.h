#pragma once
// A game server on loopback for tests: it accepts clients, parses the
// client-to-server frames they send (10-byte header) and records them, and
// sends server-to-client frames (14-byte header) as the test scripts them:
// whole, several in one write, cut off mid-frame.
// It can echo every frame back, stop reading (so a client's writes time out),
// close or reset its connections, and refuse further connects.
//
// The test thread drives it; an accept thread and one reader thread per
// connection run inside. Every operation is thread-safe.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv::test {

using ByteArray = std::vector<std::uint8_t>;

struct ClientFrame {
    std::uint32_t Length = 0;
    std::uint16_t Type = 0;
    std::uint32_t SequenceIDf = 0;
    ByteArray Data;
};

class GameServer {
public:
    enum class Family { IPv4, IPv6 };

    struct Options {
        Family family = Family::IPv4;
        // Echo every received frame back as a server frame (same type, the
        // client's sequence number as SequenceIDf, the frame's index on its
        // connection as SequenceIDb, same body).
        bool echo = false;
        // Kernel receive buffer of accepted connections (0: the default). A
        // small one makes a stalled reader fill up fast.
        int receiveBuffer = 0;
    };

    GameServer() : GameServer(Options{}) {}
    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // "127.0.0.1" or "::1".
    std::string Host() const;
    std::uint16_t Port() const { return _port; }

    // A server-to-client frame.
    static ByteArray Frame(std::uint16_t type, std::uint32_t sequenceIDf, std::uint32_t sequenceIDb,
                           const ByteArray& body);
    // Any client-to-server frame bytes, for comparisons.
    static ByteArray ClientFrameBytes(std::uint16_t type, std::uint32_t sequenceIDf,
                                      const ByteArray& body);

    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds DefaultWait{10};

    // Waits until at least n clients have been accepted in total.
    bool WaitForConnections(int n, Clock::duration timeout = DefaultWait);
    int ConnectionCount() const;
    // Connections whose peer has not closed yet.
    int OpenConnectionCount() const;
    // Waits until there is a connection and the peer of the latest one has
    // closed it.
    bool WaitForPeerClose(Clock::duration timeout = DefaultWait);

    // Frames received on every connection, in order.
    std::vector<ClientFrame> Received() const;
    std::size_t ReceivedCount() const;
    std::size_t ReceivedBytes() const;
    bool WaitForFrames(std::size_t n, Clock::duration timeout = DefaultWait);
    bool WaitForBytes(std::size_t n, Clock::duration timeout = DefaultWait);

    // Writes to the latest connection (false when there is none yet: a
    // client sees its connect complete before the server counts the accept,
    // so wait for the connection first). Tests that need the bytes to
    // arrive in small pieces cut them with the client's fault layer.
    bool Send(const ByteArray& bytes);

    void SetEcho(bool echo);
    // Stops (and resumes) taking bytes off the latest connection.
    void StopReading();
    void ResumeReading();

    // Closes the latest connection (FIN), or resets it (RST).
    void CloseConnection();
    void ResetConnection();
    // Stops accepting and closes the listening socket: later connects to the
    // port are refused.
    void CloseListener();

private:
    struct Connection;
    void AcceptLoop();
    void ReadLoop(const std::shared_ptr<Connection>& connection);
    std::shared_ptr<Connection> Latest() const;
    void JoinFinishedReaders();

    Options _options;
    int _listener = -1;
    std::uint16_t _port = 0;
    std::thread _acceptThread;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::shared_ptr<Connection>> _connections;
    std::vector<ClientFrame> _received;
    std::size_t _receivedBytes = 0;
    bool _echo = false;
    bool _stopping = false;
};

// A listener whose accept queue is full and never served: a connect to it
// hangs until the client gives up, which is how a connect time-out is made on
// loopback.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    std::uint16_t Port() const { return _port; }

private:
    int _listener = -1;
    std::uint16_t _port = 0;
    std::vector<int> _fillers;
};

}  // namespace orv::test
