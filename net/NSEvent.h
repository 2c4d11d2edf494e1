/*
 * Carries a network event as a type plus optional message data and error text. The byte vector and
 * the string are taken by value and moved in, so a caller that passes them with std::move hands
 * over a body without copying it.
 */
#pragma once
// One network event, made on any thread and consumed on the main thread.
// Immutable once made.

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

enum class NSEventType : int {
    Connecting = 0,
    ConnectTimedout = 1,
    SendTimedout = 2,
    Connected = 3,
    Disconnected = 4,
    Message = 5,
    Error = 6,
};

const char* NSEventTypeName(NSEventType type);

class NSEvent {
public:
    // For events without a message: the ID and both sequence numbers stay 0 and the body stays
    // empty, so those zeros carry no information.
    NSEvent(NSEventType type, std::string errorText)
        : Type(type), ErrorText(std::move(errorText)) {}
    NSEvent(NSEventType type, std::uint16_t messageID, std::uint32_t sequenceIDf,
            std::uint32_t sequenceIDb, std::vector<std::uint8_t> message, std::string errorText)
        : Type(type),
          MessageID(messageID),
          SequenceIDf(sequenceIDf),
          SequenceIDb(sequenceIDb),
          Message(std::move(message)),
          ErrorText(std::move(errorText)) {}

    NSEventType Type;
    std::uint16_t MessageID = 0;
    std::uint32_t SequenceIDf = 0;
    std::uint32_t SequenceIDb = 0;
    std::vector<std::uint8_t> Message;
    std::string ErrorText;
};

}  // namespace orv
