#pragma once
// Failures of the socket layer. Operations report them as results, never by
// throwing: a NetError says what kind of failure it was (a socket error, an
// I/O error wrapping one, or an operation on a closed handle), carries the
// symbolic socket-error name, the operating system's numeric code and a
// message.

#include <string>
#include <system_error>

namespace orv::engine {

// Symbolic socket-error names; the numbers are the platform's, the names are
// what the text forms print.
enum class SocketError {
    Success,
    SocketError,
    Interrupted,
    AccessDenied,
    Fault,
    InvalidArgument,
    TooManyOpenSockets,
    WouldBlock,
    InProgress,
    AlreadyInProgress,
    NotSocket,
    MessageSize,
    ProtocolNotSupported,
    AddressFamilyNotSupported,
    AddressAlreadyInUse,
    AddressNotAvailable,
    NetworkDown,
    NetworkUnreachable,
    NetworkReset,
    ConnectionAborted,
    ConnectionReset,
    NoBufferSpaceAvailable,
    IsConnected,
    NotConnected,
    Shutdown,
    TimedOut,
    ConnectionRefused,
    HostDown,
    HostUnreachable,
    HostNotFound,
    TryAgain,
    NoData,
    OperationAborted,
};

const char* SocketErrorName(SocketError error);
SocketError SocketErrorFromErrno(int code);

enum class NetErrorKind {
    None,
    // A failure of the socket itself (connect, resolve, read).
    Socket,
    // An I/O failure of a stream (write time-out, broken connection); it
    // wraps a socket error.
    Io,
    // The handle was closed before or during the operation.
    Disposed,
    // Anything else (bad arguments, no address).
    Other,
};

struct NetError {
    NetErrorKind Kind = NetErrorKind::None;
    SocketError Error = SocketError::Success;
    int NativeErrorCode = 0;
    std::string Message;

    explicit operator bool() const { return Kind != NetErrorKind::None; }
    bool IsSocketError() const { return Kind == NetErrorKind::Socket; }

    // The symbolic name, the code and the message as "+{0};{1};{2}".
    std::string SocketErrorText() const;

    static NetError FromErrno(NetErrorKind kind, int code);
    static NetError FromCode(NetErrorKind kind, const std::error_code& code);
    static NetError Disposed(std::string message);
    static NetError Other(std::string message);
};

}  // namespace orv::engine
