/*
 * Checks how errno values and std::error_code values become the engine's symbolic socket errors,
 * and how such an error reads as text.
 */
#include "engine/net/SocketError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace orv::engine {
namespace {

TEST(SocketError, MapsOperatingSystemErrorsToSymbolicNamesAndTheTextForm) {
    struct Case {
        int code;
        const char* name;
    };
    // EPROTO is the fallback row: it comes out under the general name, while its own number is
    // still kept in NativeErrorCode.
    const Case cases[] = {
        {ECONNREFUSED, "ConnectionRefused"},
        {ETIMEDOUT, "TimedOut"},
        {EHOSTUNREACH, "HostUnreachable"},
        {ECONNRESET, "ConnectionReset"},
        {ENETUNREACH, "NetworkUnreachable"},
        {EPIPE, "Shutdown"},
        {ENOTCONN, "NotConnected"},
        {EADDRINUSE, "AddressAlreadyInUse"},
        {EAGAIN, "WouldBlock"},
        {EPROTO, "SocketError"},
    };
    for (const auto& c : cases) {
        NetError error = NetError::FromErrno(NetErrorKind::Socket, c.code);
        EXPECT_STREQ(SocketErrorName(error.Error), c.name) << c.code;
        EXPECT_EQ(error.NativeErrorCode, c.code);
    }
    // The text is the symbolic name, the native number and the system's message; 111 is
    // ECONNREFUSED on Linux, so this line depends on the platform.
    EXPECT_EQ(NetError::FromErrno(NetErrorKind::Socket, ECONNREFUSED).SocketErrorText(),
              "+ConnectionRefused;111;Connection refused");
    EXPECT_EQ(
        NetError::FromCode(NetErrorKind::Socket, std::make_error_code(std::errc::connection_reset))
            .Error,
        SocketError::ConnectionReset);
}

}  // namespace
}  // namespace orv::engine
