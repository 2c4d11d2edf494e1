#pragma once
// The game's frames as the server sees them: it reads client-to-server
// frames (NSSendData's 10-byte header) and writes server-to-client frames
// (NSMessage's 14-byte header), all little-endian.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/NSMessage.h"

namespace orv::demo {

// The messages the demo game and its server exchange.
enum MessageType : std::uint16_t {
    Login = 1,  // body: the player's name; answered with "welcome <name>"
    Echo = 2,   // answered with the same body
    Push = 3,   // from the server, a while after the login
    Kick = 4,   // the server closes the connection (the client reconnects)
    Save = 5,   // body: a "pb"-encoded demo.Save; answered with "saved <what it read>"
    Quit = 9,   // answered with "bye", then the connection is closed
};

struct ClientFrame {
    std::uint16_t type = 0;
    std::uint32_t sequence = 0;
    std::string body;
};

// Takes one whole frame off the front of `buffer`; none while it is
// incomplete. A frame longer than maxBody sets `bad`.
std::optional<ClientFrame> TakeClientFrame(std::vector<std::uint8_t>& buffer, std::size_t maxBody,
                                           bool& bad);

std::vector<std::uint8_t> ServerFrame(const NSMessage& message);

}  // namespace orv::demo
