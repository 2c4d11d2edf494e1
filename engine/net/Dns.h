#pragma once
// Name resolution: a host name or an address literal to its addresses, in
// the order the resolver gives them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/SocketError.h"

namespace orv::engine {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

struct IPAddress {
    AddressFamily Family = AddressFamily::InterNetwork;
    // The numeric form ("127.0.0.1", "::1").
    std::string Text;

    const std::string& ToString() const { return Text; }
    bool operator==(const IPAddress&) const = default;
};

class Dns {
public:
    // Blocks the calling thread while the resolver works. A name that
    // resolves to nothing is an error (HostNotFound).
    static std::vector<IPAddress> GetHostAddresses(const std::string& host, NetError& error);
};

}  // namespace orv::engine
