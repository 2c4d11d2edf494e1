/*
 * Opens, configures, connects and polls one TCP socket held in a core shared with the streams it
 * hands out. The connect runs on the I/O thread, and its handler marks the core connected, which
 * GetStream requires. Operations on the socket object take the core's mutex and test its closed
 * flag first; the wait in Poll runs outside the lock as a counted user. Closing the client closes
 * the core, so streams still held by others report Disposed afterwards.
 */
#include "engine/net/TcpClient.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "engine/net/NetworkStream.h"
#include "engine/net/detail/SocketCore.h"
#include "engine/net/detail/SocketFaults.h"

namespace orv::engine {

namespace {

NetError ClosedError() {
    return NetError::Disposed("Cannot access a disposed object: TcpClient");
}

}  // namespace

TcpClient::TcpClient(AddressFamily family, NetError& error)
    : _family(family), _core(std::make_shared<detail::SocketCore>()) {
    error = {};
    asio::error_code code;
    _core->socket.open(
        family == AddressFamily::InterNetworkV6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), code);
    if (code) {
        error = NetError::FromCode(NetErrorKind::Socket, code);
        // Marked closed so that later operations report Disposed and Close returns at once. No
        // lock is needed, as nobody else has the core yet.
        _core->closed = true;
    }
}

TcpClient::~TcpClient() {
    Close();
}

NetError TcpClient::SetReceiveBufferSize(int bytes) {
    std::lock_guard lock(_core->mutex);
    if (_core->closed) {
        return ClosedError();
    }
    asio::error_code code;
    _core->socket.set_option(asio::socket_base::receive_buffer_size(bytes), code);
    return code ? NetError::FromCode(NetErrorKind::Socket, code) : NetError{};
}

NetError TcpClient::SetSendBufferSize(int bytes) {
    std::lock_guard lock(_core->mutex);
    if (_core->closed) {
        return ClosedError();
    }
    asio::error_code code;
    _core->socket.set_option(asio::socket_base::send_buffer_size(bytes), code);
    return code ? NetError::FromCode(NetErrorKind::Socket, code) : NetError{};
}

void TcpClient::SetSendTimeout(int milliseconds) {
    _core->sendTimeoutMs = milliseconds;
}
int TcpClient::SendTimeout() const {
    return _core->sendTimeoutMs;
}

void TcpClient::SetFaults(const NetFaults& faults) {
    std::lock_guard lock(_core->mutex);
    // Replacing the pointer destroys the earlier layer, while NetworkStream::Write tests it
    // without the mutex and pending read handlers use it. That is why it must be set before any
    // traffic.
    _core->faults = faults.Active() ? std::make_unique<detail::SocketFaults>(faults) : nullptr;
}

std::shared_ptr<AsyncResult> TcpClient::BeginConnect(const IPAddress& address, std::uint16_t port,
                                                     ConnectCallback callback, NetError& error) {
    error = {};
    asio::error_code code;
    auto ip = asio::ip::make_address(address.Text, code);
    // A null return here or below means the handler was never queued, so the callback will not
    // run.
    if (code) {
        error = NetError::FromCode(NetErrorKind::Socket, code);
        return nullptr;
    }
    std::lock_guard lock(_core->mutex);
    if (_core->closed) {
        error = ClosedError();
        return nullptr;
    }
    auto result = std::make_shared<AsyncResult>();
    // The handler keeps the socket alive until it has run.
    _core->socket.async_connect(
        asio::ip::tcp::endpoint(ip, port),
        [core = _core, result, callback = std::move(callback)](const asio::error_code& code) {
            NetError outcome;
            if (code == asio::error::operation_aborted) {
                outcome = ClosedError();
            } else if (code) {
                outcome = NetError::FromCode(NetErrorKind::Socket, code);
            } else {
                // A Close may slip in between the connect's success and this handler. Testing
                // closed under the mutex keeps connected from being set again on a closed core.
                std::lock_guard lock(core->mutex);
                if (core->closed) {
                    outcome = ClosedError();
                } else {
                    core->connected = true;
                }
            }
            // Completed before the callback, so that EndConnect already works inside it. The mutex
            // is free by now, so the callback may also call GetStream or Close.
            result->Complete(outcome);
            if (callback) {
                callback(result);
            }
        });
    return result;
}

NetError TcpClient::EndConnect(const std::shared_ptr<AsyncResult>& result) const {
    // This does not wait: asking too early is an error of kind Other, not a block until the
    // connect ends.
    if (!result || !result->IsCompleted()) {
        return NetError::Other("The connect has not completed");
    }
    return result->Error();
}

bool TcpClient::Connected() const {
    return _core->connected;
}

bool TcpClient::HasSocket() const {
    std::lock_guard lock(_core->mutex);
    return !_core->closed;
}

std::shared_ptr<NetworkStream> TcpClient::GetStream(NetError& error) {
    error = {};
    if (!HasSocket()) {
        error = ClosedError();
        return nullptr;
    }
    // HasSocket has let go of the mutex, so a Close just before this test shows as ENOTCONN rather
    // than Disposed.
    if (!_core->connected) {
        error = NetError::FromErrno(NetErrorKind::Other, ENOTCONN);
        return nullptr;
    }
    return std::make_shared<NetworkStream>(_core);
}

int TcpClient::Available(NetError& error) const {
    error = {};
    std::lock_guard lock(_core->mutex);
    if (_core->closed) {
        error = ClosedError();
        return 0;
    }
    int count = 0;
    if (ioctl(_core->socket.native_handle(), FIONREAD, &count) != 0) {
        error = NetError::FromErrno(NetErrorKind::Socket, errno);
        return 0;
    }
    // 0 means either no data yet or the end of the stream; a Poll for reading that returns true
    // alongside it points to the end.
    return count;
}

bool TcpClient::Poll(int microseconds, SelectMode mode) const {
    int fd;
    {
        std::lock_guard lock(_core->mutex);
        if (_core->closed) {
            return false;
        }
        fd = _core->socket.native_handle();
        // Counted as a user so Close cannot release the descriptor while the
        // poll below waits on it.
        ++_core->users;
    }
    pollfd entry{fd, 0, 0};
    entry.events = mode == SelectMode::SelectRead    ? POLLIN
                   : mode == SelectMode::SelectWrite ? POLLOUT
                                                     : POLLPRI;
    // poll counts in milliseconds, so the limit is rounded up: 1 becomes 1 ms and 1500 becomes 2
    // ms, where rounding down would turn short waits into none. Zero and negative limits only look
    // at the current state.
    int rc = ::poll(&entry, 1, microseconds <= 0 ? 0 : (microseconds + 999) / 1000);
    {
        std::lock_guard lock(_core->mutex);
        --_core->users;
    }
    _core->usersLeft.notify_all();
    // A failed or interrupted poll is reported like a time-out.
    if (rc <= 0) {
        return false;
    }
    if (mode == SelectMode::SelectError) {
        return (entry.revents & (POLLERR | POLLPRI)) != 0;
    }
    // poll reports POLLERR and POLLHUP even when not asked for. They count as ready because the
    // next read or write will then return at once with the outcome.
    return (entry.revents & (entry.events | POLLERR | POLLHUP)) != 0;
}

void TcpClient::Close() {
    // May block until running writes and polls have left the descriptor; closing twice is
    // harmless, as the second call finds the flag set.
    _core->Close();
}

}  // namespace orv::engine
