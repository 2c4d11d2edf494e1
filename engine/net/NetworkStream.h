#pragma once
// The byte stream of a connected TcpClient: synchronous writes under a write
// time-out, asynchronous reads completed on the I/O threads. Thread-safe; a
// stream shares its socket with its client, and disposing either closes it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/net/SocketError.h"

namespace orv::engine {

namespace detail {
struct SocketCore;
}

class NetworkStream {
public:
    // (error, bytes read); 0 bytes without an error is the end of the stream.
    using ReadCallback = std::function<void(const NetError& error, std::size_t bytes)>;

    explicit NetworkStream(std::shared_ptr<detail::SocketCore> core);
    ~NetworkStream();
    NetworkStream(const NetworkStream&) = delete;
    NetworkStream& operator=(const NetworkStream&) = delete;

    // True until the stream (or its client) is closed.
    bool CanRead() const;
    bool CanWrite() const;

    // Milliseconds; 0 or less waits for ever.
    void SetWriteTimeout(int milliseconds);
    int WriteTimeout() const;

    // Writes every byte or fails: a time-out or a broken connection is an Io
    // error; a closed stream is Disposed. `written` tells how much of the
    // data went out before a failure.
    NetError Write(const std::uint8_t* data, std::size_t size, std::size_t& written);

    // Reads up to size bytes into buffer (which must stay valid until the
    // callback runs). Returns an error when the read could not be issued.
    NetError BeginRead(std::uint8_t* buffer, std::size_t size, ReadCallback callback);

    void Dispose();

private:
    std::shared_ptr<detail::SocketCore> _core;
};

}  // namespace orv::engine
