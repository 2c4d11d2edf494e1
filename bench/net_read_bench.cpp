// The socket connection beside raw socket loops over the same loopback byte
// streams: decode-and-delivery throughput (64-byte and 4 KiB frames), the
// send thread's frame rate, and the latency from the server's write to the
// handler call with the player stepping frames as fast as it can (beside a
// raw read on the same thread, and one on a reader thread of its own).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <semaphore>
#include <thread>

#include "engine/net/NetworkStream.h"
#include "engine/net/TcpClient.h"
#include "engine/scene/Player.h"
#include "net/FrameEncoder.h"
#include "net/SocketConnection.h"
#include "tests/support/GameServer.h"

namespace {

using orv::SocketConnection;
using orv::engine::Player;
using orv::engine::Ref;
using orv::test::ByteArray;
using orv::test::GameServer;

// The same socket set-up as the connection's: the receive buffer is sized
// before the connect, as it decides the window the peer may fill.
int RawConnect(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int size = SocketConnection::ReceiveBufferSize;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A failed connect closes the socket and gives -1, so the caller never owns a half-open one.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads and discards exactly total bytes. Each recv writes to the start of the buffer again, so
// total may be far larger than capacity. False means that the peer closed or the read failed
// before the end.
bool ReadExactly(int fd, std::uint8_t* buffer, std::size_t capacity, std::size_t total) {
    while (total > 0) {
        // The smaller of the two keeps the last read from taking bytes of the next message: with a
        // capacity of 1,024 and 1,100 bytes due, a full first read leaves a limit of 76 for the
        // second.
        ssize_t n = ::recv(fd, buffer, std::min(capacity, total), 0);
        if (n <= 0) {
            return false;
        }
        total -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes one batch of server frames to the latest connection per request.
class Blaster {
public:
    // The thread starts in the body, when the semaphore and the flag it uses are already
    // constructed.
    Blaster(GameServer& server, ByteArray batch) : _server(server), _batch(std::move(batch)) {
        _thread = std::thread([this] {
            for (;;) {
                // One permit stands for one batch. A request made during a send is kept and served
                // afterwards.
                _requests.acquire();
                // Tested after the wake-up, because the destructor releases a permit only to get
                // the thread out of acquire.
                if (_stop) {
                    return;
                }
                _server.Send(_batch);
            }
        });
    }
    ~Blaster() {
        // The flag must be set before the release. The other way round, the thread could wake, see
        // false, send one more batch and sleep again, and the join would never return.
        _stop = true;
        _requests.release();
        _thread.join();
    }
    void Request() { _requests.release(); }
    std::size_t BatchSize() const { return _batch.size(); }

private:
    // Not owned: the server must outlive this object, so the benchmarks declare it first.
    GameServer& _server;
    ByteArray _batch;
    // Room for 1,048,576 waiting requests. The callers wait for a whole batch before they ask for
    // another, so far fewer are ever pending.
    std::counting_semaphore<1 << 20> _requests{0};
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Repeats one frame as often as it fits into bytes, whole frames only, and reports the number
// through frames. With a 100-byte frame, 4,194,304 bytes give 41,943 frames and a batch of
// 4,194,300 bytes. A frame larger than bytes still gives a batch of one.
ByteArray Batch(std::size_t bodySize, std::size_t bytes, std::size_t& frames) {
    ByteArray frame = GameServer::Frame(5, 1, 2, ByteArray(bodySize, 0x42));
    ByteArray batch;
    frames = std::max<std::size_t>(1, bytes / frame.size());
    batch.reserve(frames * frame.size());
    for (std::size_t i = 0; i < frames; ++i) {
        batch.insert(batch.end(), frame.begin(), frame.end());
    }
    return batch;
}

constexpr std::size_t kBatchBytes = 4 * 1024 * 1024;

void RawRead(benchmark::State& state) {
    std::size_t frames = 0;
    GameServer server;
    Blaster blaster(server, Batch(static_cast<std::size_t>(state.range(0)), kBatchBytes, frames));
    int fd = RawConnect(server.Port());
    // The connection has to be known to the server before the first request, since the batch goes
    // to the latest one.
    server.WaitForConnections(1);
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (auto _ : state) {
        blaster.Request();
        // The server writes on the blaster's thread while this one drains the socket. On a single
        // thread, a batch larger than the socket buffers would block the write for good.
        if (!ReadExactly(fd, buffer.data(), buffer.size(), blaster.BatchSize())) {
            state.SkipWithError("read failed");
            break;
        }
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * blaster.BatchSize()));
    state.counters["messages"] = benchmark::Counter(
        static_cast<double>(state.iterations() * frames), benchmark::Counter::kIsRate);
}

// Connected through a component that the player delivers to.
struct PlayerConnection {
    // Declared before the connection, so it is constructed first and destroyed last.
    Player player;
    Ref<SocketConnection> sc = SocketConnection::Create();
    bool connected = false;

    explicit PlayerConnection(GameServer& server,
                              const orv::engine::NetFaults& faults = orv::engine::NetFaults{}) {
        // Set before Connect, so that the faults are in place when the connection opens.
        sc->SetFaults(faults);
        // Captures this, so the object must stay where it was built while the handler is set.
        sc->OnSocketConnected = [this](SocketConnection*) { connected = true; };
        sc->Connect(server.Host(), server.Port());
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The connected event arrives inside Frame, so waiting means stepping frames. The wait
        // gives up after ten seconds.
        while (!connected && std::chrono::steady_clock::now() < end) {
            player.Frame(0.001f);
        }
        server.WaitForConnections(1);
    }
};

void ReadThrough(benchmark::State& state, const orv::engine::NetFaults& faults) {
    std::size_t frames = 0;
    GameServer server;
    Blaster blaster(server, Batch(static_cast<std::size_t>(state.range(0)), kBatchBytes, frames));
    PlayerConnection c(server, faults);
    std::size_t received = 0;
    // Runs inside Frame on the benchmark's own thread, so a plain counter is enough.
    c.sc->OnSocketMessage = [&](SocketConnection*, std::uint16_t, std::uint32_t, std::uint32_t,
                                const ByteArray&) { ++received; };
    std::size_t expected = 0;
    for (auto _ : state) {
        blaster.Request();
        // Both counts run on over all iterations: with 1,000 frames a batch, the third pass ends
        // when received reaches 3,000.
        expected += frames;
        while (received < expected) {
            c.player.Frame(0.001f);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * blaster.BatchSize()));
    state.counters["messages"] = benchmark::Counter(
        static_cast<double>(state.iterations() * frames), benchmark::Counter::kIsRate);
}

// The socket layer alone: asynchronous reads on the I/O thread that only
// count bytes, so the cost of the connection's threads shows apart.
void SocketLayerRead(benchmark::State& state) {
    using namespace orv::engine;
    std::size_t frames = 0;
    GameServer server;
    Blaster blaster(server, Batch(static_cast<std::size_t>(state.range(0)), kBatchBytes, frames));
    NetError error;
    auto client = std::make_shared<TcpClient>(AddressFamily::InterNetwork, error);
    client->SetReceiveBufferSize(SocketConnection::ReceiveBufferSize);
    auto connect = client->BeginConnect({AddressFamily::InterNetwork, "127.0.0.1"}, server.Port(),
                                        nullptr, error);
    connect->WaitOne(std::chrono::seconds(10));
    auto stream = client->GetStream(error);
    server.WaitForConnections(1);
    std::vector<std::uint8_t> buffer(64 * 1024);
    // Atomic because the read callback adds to it on the I/O thread while the benchmark thread
    // polls it.
    std::atomic<std::size_t> total{0};
    // A named std::function, so that the callback can issue the next read itself. It captures the
    // locals by reference, so they must live as long as reads are running.
    std::function<void()> issue = [&] {
        stream->BeginRead(buffer.data(), buffer.size(), [&](const NetError& e, std::size_t n) {
            // An error or a read of zero bytes ends the chain. Otherwise the next read starts only
            // after this one is counted, so two reads never share the buffer.
            if (!e && n > 0) {
                total += n;
                issue();
            }
        });
    };
    issue();
    std::size_t expected = 0;
    for (auto _ : state) {
        blaster.Request();
        expected += blaster.BatchSize();
        // Spins without yielding. No frames are stepped, as the bytes are counted without the
        // player.
        while (total < expected) {
        }
    }
    client->Close();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * blaster.BatchSize()));
}

void ConnectionRead(benchmark::State& state) {
    ReadThrough(state, {});
}

// The fault layer switched on with a fault that never happens: the cost of
// the layer itself (its copy and timer per read). Off, as by default, it is
// one test of a null pointer per read.
void ConnectionReadThroughTheFaultLayer(benchmark::State& state) {
    ReadThrough(state, {.DropAfterBytes = std::numeric_limits<std::int64_t>::max()});
}

// Much of the work is done on other threads, so the rates are taken from wall-clock time and not
// from the CPU time of the benchmark thread.
BENCHMARK(RawRead)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(SocketLayerRead)->Arg(4096)->UseRealTime();
BENCHMARK(ConnectionRead)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(ConnectionReadThroughTheFaultLayer)->Arg(4096)->UseRealTime();

// A server that only reads and counts.
class Sink {
public:
    Sink() {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, which lets the system choose a free one at bind.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 4);
        socklen_t length = sizeof address;
        // Reads back the port that was chosen, for clients to connect to.
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // Started last, when the socket is listening and the port is known. It serves a single
        // connection and reads until that peer closes or fails.
        _thread = std::thread([this] {
            int fd = ::accept(_listener, nullptr, nullptr);
            std::vector<std::uint8_t> buffer(256 * 1024);
            for (;;) {
                ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
                if (n <= 0) {
                    break;
                }
                _bytes += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~Sink() {
        ::shutdown(_listener, SHUT_RDWR);
        // The shutdown above wakes a thread still waiting in accept. A thread already reading ends
        // only when its client closes, so the client has to go first. The listener is closed after
        // the join, when the thread no longer uses it.
        _thread.join();
        ::close(_listener);
    }
    std::uint16_t Port() const { return _port; }
    std::string Host() const { return "127.0.0.1"; }
    // The number is a total since the sink was created, not the size of one batch.
    void WaitFor(std::size_t bytes) const {
        while (_bytes < bytes) {
            std::this_thread::yield();
        }
    }

private:
    int _listener;
    std::uint16_t _port;
    std::atomic<std::size_t> _bytes{0};
    std::thread _thread;
};

constexpr int kFramesPerIteration = 10000;

void RawWrite(benchmark::State& state) {
    Sink sink;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(sink.Port());
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int size = SocketConnection::SendBufferSize;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    orv::FrameEncoder encoder;
    auto body = std::make_shared<const ByteArray>(static_cast<std::size_t>(state.range(0)), 1);
    // Encoded once, outside the timing, so the loop sends the same ready bytes and measures one
    // system call per frame.
    const std::size_t frameSize = encoder.Encode(orv::NSSendData(1, 1, body));
    std::size_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerIteration; ++i) {
            ::send(fd, encoder.Buffer(), frameSize, MSG_NOSIGNAL);
        }
        total += frameSize * kFramesPerIteration;
        // Waits until the sink has read everything, so the time covers delivery and not just the
        // copy into the kernel's buffer.
        sink.WaitFor(total);
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
    state.counters["frames"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kFramesPerIteration), benchmark::Counter::kIsRate);
}

void ConnectionWrite(benchmark::State& state) {
    Sink sink;
    Player player;
    Ref<SocketConnection> sc = SocketConnection::Create();
    bool connected = false;
    sc->OnSocketConnected = [&](SocketConnection*) { connected = true; };
    sc->Connect(sink.Host(), sink.Port());
    while (!connected) {
        player.Frame(0.001f);
    }
    // One body is shared by all the sends, so filling it is not timed.
    auto body = std::make_shared<const ByteArray>(static_cast<std::size_t>(state.range(0)), 1);
    // Has to equal the bytes the connection writes per frame. If it were too large, the wait for
    // the sink would not end; if too small, the wait would end early.
    const std::size_t frameSize = body->size() + orv::NSSendData::HeaderSize;
    std::size_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerIteration; ++i) {
            // No frames are stepped in this loop, as the send thread writes without the player.
            sc->Send(1, sc->NextSequence(), body);
        }
        total += frameSize * kFramesPerIteration;
        sink.WaitFor(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
    state.counters["frames"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kFramesPerIteration), benchmark::Counter::kIsRate);
}

BENCHMARK(RawWrite)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(ConnectionWrite)->Arg(64)->Arg(4096)->UseRealTime();

// Latency: one 64-byte frame from the server's write to its handler.
void RawLatency(benchmark::State& state) {
    GameServer server;
    int fd = RawConnect(server.Port());
    server.WaitForConnections(1);
    ByteArray frame = GameServer::Frame(5, 1, 2, ByteArray(64, 1));
    std::vector<std::uint8_t> buffer(1024);
    for (auto _ : state) {
        server.Send(frame);
        // Write and read can share this thread because one small frame fits into the socket
        // buffers.
        ReadExactly(fd, buffer.data(), buffer.size(), frame.size());
    }
    ::close(fd);
}

// The same read on a thread of its own that the caller waits for, spinning:
// the cost of one wake-up of a sleeping reader, which any design that reads
// off the main thread pays at least once (the connection pays it for its
// I/O thread, then hands the batch on to its process thread).
void RawLatencyThroughAReaderThread(benchmark::State& state) {
    GameServer server;
    int fd = RawConnect(server.Port());
    server.WaitForConnections(1);
    ByteArray frame = GameServer::Frame(5, 1, 2, ByteArray(64, 1));
    std::atomic<std::size_t> frames{0};
    std::thread reader([&] {
        std::vector<std::uint8_t> buffer(1024);
        // Sleeps in recv between frames and leaves the loop when the shutdown below ends the
        // stream.
        while (ReadExactly(fd, buffer.data(), buffer.size(), frame.size())) {
            ++frames;
        }
    });
    for (auto _ : state) {
        // Taken before the send. Read afterwards, the counter might already include this frame,
        // and the loop would wait for one that never comes.
        const std::size_t expected = frames + 1;
        server.Send(frame);
        while (frames < expected) {
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    // The shutdown makes the blocked recv return zero, which ends the reader. The join comes
    // before the close, so that the thread cannot read from a descriptor that is closed or reused.
    reader.join();
    ::close(fd);
}

void ConnectionLatency(benchmark::State& state) {
    GameServer server;
    PlayerConnection c(server);
    std::size_t received = 0;
    c.sc->OnSocketMessage = [&](SocketConnection*, std::uint16_t, std::uint32_t, std::uint32_t,
                                const ByteArray&) { ++received; };
    ByteArray frame = GameServer::Frame(5, 1, 2, ByteArray(64, 1));
    for (auto _ : state) {
        const std::size_t expected = received + 1;
        server.Send(frame);
        while (received < expected) {
            // The handler runs within Frame, so the measured time includes the rest of the frame
            // that delivers the message.
            c.player.Frame(0.001f);
        }
    }
}

BENCHMARK(RawLatency)->UseRealTime();
BENCHMARK(RawLatencyThroughAReaderThread)->UseRealTime();
BENCHMARK(ConnectionLatency)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
