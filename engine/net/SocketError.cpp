/*
 * Turns operating system and Asio error codes into NetError values, and those into text. An errno
 * value is mapped to a symbolic SocketError while its number and system message are kept beside
 * it; an Asio code takes the same route when its category holds errno values, and otherwise keeps
 * only its number and message. Two more builders make errors that did not come from a system call.
 * The functions share no state of their own, and the result's Kind alone decides whether it tests
 * as a failure.
 */
#include "engine/net/SocketError.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/Format.h"

namespace orv::engine {

const char* SocketErrorName(SocketError error) {
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator added without a name.
    switch (error) {
        case SocketError::Success:
            return "Success";
        case SocketError::SocketError:
            return "SocketError";
        case SocketError::Interrupted:
            return "Interrupted";
        case SocketError::AccessDenied:
            return "AccessDenied";
        case SocketError::Fault:
            return "Fault";
        case SocketError::InvalidArgument:
            return "InvalidArgument";
        case SocketError::TooManyOpenSockets:
            return "TooManyOpenSockets";
        case SocketError::WouldBlock:
            return "WouldBlock";
        case SocketError::InProgress:
            return "InProgress";
        case SocketError::AlreadyInProgress:
            return "AlreadyInProgress";
        case SocketError::NotSocket:
            return "NotSocket";
        case SocketError::MessageSize:
            return "MessageSize";
        case SocketError::ProtocolNotSupported:
            return "ProtocolNotSupported";
        case SocketError::AddressFamilyNotSupported:
            return "AddressFamilyNotSupported";
        case SocketError::AddressAlreadyInUse:
            return "AddressAlreadyInUse";
        case SocketError::AddressNotAvailable:
            return "AddressNotAvailable";
        case SocketError::NetworkDown:
            return "NetworkDown";
        case SocketError::NetworkUnreachable:
            return "NetworkUnreachable";
        case SocketError::NetworkReset:
            return "NetworkReset";
        case SocketError::ConnectionAborted:
            return "ConnectionAborted";
        case SocketError::ConnectionReset:
            return "ConnectionReset";
        case SocketError::NoBufferSpaceAvailable:
            return "NoBufferSpaceAvailable";
        case SocketError::IsConnected:
            return "IsConnected";
        case SocketError::NotConnected:
            return "NotConnected";
        case SocketError::Shutdown:
            return "Shutdown";
        case SocketError::TimedOut:
            return "TimedOut";
        case SocketError::ConnectionRefused:
            return "ConnectionRefused";
        case SocketError::HostDown:
            return "HostDown";
        case SocketError::HostUnreachable:
            return "HostUnreachable";
        case SocketError::HostNotFound:
            return "HostNotFound";
        case SocketError::TryAgain:
            return "TryAgain";
        case SocketError::NoData:
            return "NoData";
        case SocketError::OperationAborted:
            return "OperationAborted";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "SocketError";
}

// Several codes may share one name: EMFILE and ENFILE both become TooManyOpenSockets. The mapping
// therefore cannot be reversed, and FromErrno stores the number as well. HostNotFound, TryAgain
// and NoData are never returned here.
SocketError SocketErrorFromErrno(int code) {
    switch (code) {
        case 0:
            return SocketError::Success;
        case EINTR:
            return SocketError::Interrupted;
        case EACCES:
        case EPERM:
            return SocketError::AccessDenied;
        case EFAULT:
            return SocketError::Fault;
        case EINVAL:
            return SocketError::InvalidArgument;
        case EMFILE:
        case ENFILE:
            return SocketError::TooManyOpenSockets;
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so a label for it too would be a
        // duplicate case and not compile.
        case EAGAIN:
            return SocketError::WouldBlock;
        case EINPROGRESS:
            return SocketError::InProgress;
        case EALREADY:
            return SocketError::AlreadyInProgress;
        case ENOTSOCK:
        case EBADF:
            return SocketError::NotSocket;
        case EMSGSIZE:
            return SocketError::MessageSize;
        case EPROTONOSUPPORT:
            return SocketError::ProtocolNotSupported;
        case EAFNOSUPPORT:
            return SocketError::AddressFamilyNotSupported;
        case EADDRINUSE:
            return SocketError::AddressAlreadyInUse;
        case EADDRNOTAVAIL:
            return SocketError::AddressNotAvailable;
        case ENETDOWN:
            return SocketError::NetworkDown;
        case ENETUNREACH:
            return SocketError::NetworkUnreachable;
        case ENETRESET:
            return SocketError::NetworkReset;
        case ECONNABORTED:
            return SocketError::ConnectionAborted;
        case ECONNRESET:
            return SocketError::ConnectionReset;
        case ENOBUFS:
            return SocketError::NoBufferSpaceAvailable;
        case EISCONN:
            return SocketError::IsConnected;
        case ENOTCONN:
            return SocketError::NotConnected;
        // Sending on a connection whose sending side is shut down gives EPIPE, so a broken pipe
        // prints as Shutdown.
        case EPIPE:
        case ESHUTDOWN:
            return SocketError::Shutdown;
        case ETIMEDOUT:
            return SocketError::TimedOut;
        case ECONNREFUSED:
            return SocketError::ConnectionRefused;
        case EHOSTDOWN:
            return SocketError::HostDown;
        case EHOSTUNREACH:
            return SocketError::HostUnreachable;
        case ECANCELED:
            return SocketError::OperationAborted;
        default:
            return SocketError::SocketError;
    }
}

std::string NetError::SocketErrorText() const {
    // On Linux a refused connect gives "+ConnectionRefused;111;Connection refused". The message
    // comes last and is not escaped, so a parser should split at the first two semicolons only.
    return Format("+{0};{1};{2}", SocketErrorName(Error), NativeErrorCode, Message);
}

// The code comes in as a parameter, so the caller reads errno before anything here can change it.
// The kind is taken as given: a code of 0 with a kind other than None still tests as a failure, so
// callers check for success first.
NetError NetError::FromErrno(NetErrorKind kind, int code) {
    NetError error;
    error.Kind = kind;
    error.Error = SocketErrorFromErrno(code);
    error.NativeErrorCode = code;
    error.Message = std::strerror(code);
    return error;
}

NetError NetError::FromCode(NetErrorKind kind, const std::error_code& code) {
    // Asio reports operating system errors in a category of its own.
    const std::string_view category = code.category().name();
    // Numbers mean something only within their category. The resolver's "host not found" is 1,
    // which as an errno value on Linux is EPERM and would wrongly come out as AccessDenied, so
    // only the categories holding errno values go through the mapping.
    if (category == "system" || category == "generic" || category == "asio.system") {
        return FromErrno(kind, code.value());
    }
    NetError error;
    error.Kind = kind;
    error.Error = SocketError::SocketError;
    error.NativeErrorCode = code.value();
    error.Message = code.message();
    return error;
}

NetError NetError::Disposed(std::string message) {
    NetError error;
    // The kind is what tells a closed handle apart. Name and number form the same pair that
    // SocketErrorFromErrno gives for ECANCELED, so the text form stays consistent.
    error.Kind = NetErrorKind::Disposed;
    error.Error = SocketError::OperationAborted;
    error.NativeErrorCode = ECANCELED;
    error.Message = std::move(message);
    return error;
}

// NativeErrorCode keeps its default of 0, as no system call stands behind the failure. An error of
// kind Other can still carry a number when it is built through FromErrno, as GetStream does for
// ENOTCONN.
NetError NetError::Other(std::string message) {
    NetError error;
    error.Kind = NetErrorKind::Other;
    error.Error = SocketError::SocketError;
    error.Message = std::move(message);
    return error;
}

}  // namespace orv::engine
