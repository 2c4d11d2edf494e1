/*
 * Resolves a host through the system's getaddrinfo and turns the linked list it returns into
 * numeric IPv4 and IPv6 addresses without duplicates. Failures come back through the error
 * argument with an empty result.
 */
#include "engine/net/Dns.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace orv::engine {

namespace {

NetError ResolveError(int code) {
    NetError error;
    error.Kind = NetErrorKind::Socket;
    error.NativeErrorCode = code;
    // The resolver's codes are separate from errno values, so their text comes from gai_strerror.
    error.Message = gai_strerror(code);
    switch (code) {
        case EAI_NONAME:
            error.Error = SocketError::HostNotFound;
            break;
        case EAI_AGAIN:
            error.Error = SocketError::TryAgain;
            break;
        case EAI_FAIL:
            error.Error = SocketError::HostNotFound;
            break;
        case EAI_FAMILY:
            error.Error = SocketError::AddressFamilyNotSupported;
            break;
        case EAI_SYSTEM:
            // EAI_SYSTEM only says that the cause is in errno, so an error built from errno
            // replaces the one filled in above.
            return NetError::FromErrno(NetErrorKind::Socket, errno);
        default:
            error.Error = SocketError::SocketError;
            break;
    }
    return error;
}

}  // namespace

std::vector<IPAddress> Dns::GetHostAddresses(const std::string& host, NetError& error) {
    // Clears what an earlier call left, so a caller may reuse one error object.
    error = {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        error = ResolveError(rc);
        return {};
    }
    // Frees the list on every way out, including an exception while the addresses are copied.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(list, &freeaddrinfo);
    std::vector<IPAddress> addresses;
    for (addrinfo* entry = list; entry; entry = entry->ai_next) {
        // The IPv6 size is large enough for the IPv4 text as well.
        char text[INET6_ADDRSTRLEN] = {};
        IPAddress address;
        if (entry->ai_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(entry->ai_addr);
            inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            address.Family = AddressFamily::InterNetwork;
        } else if (entry->ai_family == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(entry->ai_addr);
            inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
            address.Family = AddressFamily::InterNetworkV6;
        } else {
            continue;
        }
        address.Text = text;
        // Compares family and text and keeps the first occurrence, so the resolver's order
        // survives.
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
            addresses.push_back(std::move(address));
        }
    }
    // Reached when the list held only other address families; the caller then sees an error and
    // not an empty success.
    if (addresses.empty()) {
        NetError none;
        none.Kind = NetErrorKind::Socket;
        none.Error = SocketError::HostNotFound;
        none.NativeErrorCode = EAI_NONAME;
        none.Message = "No such host is known: " + host;
        error = none;
    }
    return addresses;
}

}  // namespace orv::engine
