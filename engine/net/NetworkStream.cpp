/*
 * Moves bytes over a socket core that a client and its streams share. Writes block the calling
 * thread: they borrow the raw descriptor under the core's mutex, count themselves as a user, then
 * alternate send and poll without the lock. Reads go to Asio and finish in a callback on the I/O
 * thread. Both take the fault layer's path when the core has one, and both refuse a closed core
 * with a Disposed error.
 */
#include "engine/net/NetworkStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

#include "engine/net/detail/SocketCore.h"
#include "engine/net/detail/SocketFaults.h"

namespace orv::engine {

namespace {

NetError ClosedError() {
    return NetError::Disposed("Cannot access a disposed object: NetworkStream");
}

NetError WriteError(int code) {
    NetError error = NetError::FromErrno(NetErrorKind::Io, code);
    error.Message = "Unable to write data to the transport connection: " + error.Message;
    return error;
}

}  // namespace

namespace detail {

// The caller must be counted in the core's users, since this runs without the mutex and Close must
// not release fd meanwhile. The deadline is looked at only when the send buffer is full, so data
// the kernel keeps accepting is not timed out.
NetError PlainWrite(SocketCore& core, int fd, const std::uint8_t* data, std::size_t size,
                    std::size_t& written, int timeoutMs,
                    std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    written = 0;
    NetError error;
    while (written < size) {
        // MSG_DONTWAIT keeps a full send buffer from blocking past the deadline. MSG_NOSIGNAL
        // turns a broken pipe into EPIPE instead of a SIGPIPE, which by default ends the process.
        ssize_t n = ::send(fd, data + written, size - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error = WriteError(errno);
            core.connected = false;
            break;
        }
        int waitMs = -1;
        if (timeoutMs > 0) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // Less than a millisecond left rounds down to 0 and counts as timed out. The connected
            // flag stays as it is, because a full buffer does not show that the peer has gone.
            if (left.count() <= 0) {
                error = WriteError(ETIMEDOUT);
                break;
            }
            waitMs = static_cast<int>(left.count());
        }
        pollfd entry{fd, POLLOUT, 0};
        int rc = ::poll(&entry, 1, waitMs);
        // A poll that ran out or was interrupted goes round the loop, so send is tried once more
        // before the deadline decides.
        if (rc < 0 && errno != EINTR) {
            error = WriteError(errno);
            break;
        }
    }
    return error;
}

}  // namespace detail

NetworkStream::NetworkStream(std::shared_ptr<detail::SocketCore> core) : _core(std::move(core)) {}

NetworkStream::~NetworkStream() = default;

bool NetworkStream::CanRead() const {
    std::lock_guard lock(_core->mutex);
    return !_core->closed;
}

bool NetworkStream::CanWrite() const {
    return CanRead();
}

void NetworkStream::SetWriteTimeout(int milliseconds) {
    _core->sendTimeoutMs = milliseconds;
}
int NetworkStream::WriteTimeout() const {
    return _core->sendTimeoutMs;
}

NetError NetworkStream::Write(const std::uint8_t* data, std::size_t size, std::size_t& written) {
    written = 0;
    int fd;
    {
        std::lock_guard lock(_core->mutex);
        if (_core->closed) {
            return ClosedError();
        }
        fd = _core->socket.native_handle();
        // Counted in the same locked section that reads the descriptor: a Close is either seen
        // above or waits for this write to leave.
        ++_core->users;
    }
    const int timeoutMs = _core->sendTimeoutMs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    NetError error = _core->faults
                         ? detail::FaultyWrite(*_core, fd, data, size, written, timeoutMs, deadline)
                         : detail::PlainWrite(*_core, fd, data, size, written, timeoutMs, deadline);
    bool closed;
    {
        std::lock_guard lock(_core->mutex);
        --_core->users;
        closed = _core->closed;
    }
    _core->usersLeft.notify_all();
    // Close shuts the socket down to wake a blocked write, which then fails with a socket error
    // such as EPIPE; that is reported as Disposed. A write that got all its bytes out stays a
    // success even if a Close followed.
    if (error && closed) {
        return ClosedError();
    }
    return error;
}

NetError NetworkStream::BeginRead(std::uint8_t* buffer, std::size_t size, ReadCallback callback) {
    std::lock_guard lock(_core->mutex);
    if (_core->closed) {
        return ClosedError();
    }
    if (_core->faults) {
        return detail::FaultyBeginRead(_core, buffer, size, std::move(callback));
    }
    _core->socket.async_read_some(asio::buffer(buffer, size),
                                  [core = _core, callback = std::move(callback)](
                                      const asio::error_code& code, std::size_t bytes) {
                                      NetError error;
                                      if (code == asio::error::eof) {
                                          // The peer's orderly end is not a failure: it is passed
                                          // on as 0 bytes, and connected stays set.
                                          bytes = 0;
                                      } else if (code == asio::error::operation_aborted) {
                                          error = ClosedError();
                                      } else if (code) {
                                          error = NetError::FromCode(NetErrorKind::Socket, code);
                                          core->connected = false;
                                      }
                                      callback(error, bytes);
                                  });
    return {};
}

void NetworkStream::Dispose() {
    _core->Close();
}

}  // namespace orv::engine
