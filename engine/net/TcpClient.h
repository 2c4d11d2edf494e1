#pragma once
// A TCP client for IPv4 or IPv6 over the platform's asynchronous I/O threads.
// Every operation may be called from any thread; a Close on one thread makes
// the others' operations fail with a Disposed error (or an I/O error for a
// write in progress) instead of touching a released socket.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/net/AsyncResult.h"
#include "engine/net/Dns.h"
#include "engine/net/NetFaults.h"
#include "engine/net/SocketError.h"

namespace orv::engine {

namespace detail {
struct SocketCore;
}

class NetworkStream;

enum class SelectMode { SelectRead, SelectWrite, SelectError };

class TcpClient {
public:
    // Called on an I/O thread once the connect has finished (well or not).
    using ConnectCallback = std::function<void(const std::shared_ptr<AsyncResult>&)>;

    // Opens a socket of the family; on failure error is set and the client
    // has no socket.
    TcpClient(AddressFamily family, NetError& error);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    AddressFamily Family() const { return _family; }

    NetError SetReceiveBufferSize(int bytes);
    NetError SetSendBufferSize(int bytes);
    // Milliseconds; 0 or less waits for ever. Applies to the stream's writes.
    void SetSendTimeout(int milliseconds);
    int SendTimeout() const;

    // Runs the connection through the fault layer; before BeginConnect.
    // Settings without a fault leave it off.
    void SetFaults(const NetFaults& faults);

    // Starts connecting; the result is the wait handle. Returns null (with
    // error set) when the connect could not start.
    std::shared_ptr<AsyncResult> BeginConnect(const IPAddress& address, std::uint16_t port,
                                              ConnectCallback callback, NetError& error);
    // The connect's outcome.
    NetError EndConnect(const std::shared_ptr<AsyncResult>& result) const;

    // Connected as of the last operation: set by a successful connect,
    // cleared by Close and by a failed read or write (not by a write
    // time-out).
    bool Connected() const;
    // False once closed.
    bool HasSocket() const;

    // The stream over the connected socket; null (error set) when not
    // connected.
    std::shared_ptr<NetworkStream> GetStream(NetError& error);

    // Bytes that can be read without blocking.
    int Available(NetError& error) const;
    // Waits up to the limit for the socket to become readable (data or end of
    // stream), writable, or to have an error.
    bool Poll(int microseconds, SelectMode mode) const;

    void Close();

private:
    AddressFamily _family;
    std::shared_ptr<detail::SocketCore> _core;
};

}  // namespace orv::engine
