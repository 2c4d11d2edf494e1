/*
 * Maps event types to fixed names; the strings are literals, so callers never free them.
 */
#include "net/NSEvent.h"

namespace orv {

const char* NSEventTypeName(NSEventType type) {
    switch (type) {
        case NSEventType::Connecting:
            return "Connecting";
        case NSEventType::ConnectTimedout:
            return "ConnectTimedout";
        case NSEventType::SendTimedout:
            return "SendTimedout";
        case NSEventType::Connected:
            return "Connected";
        case NSEventType::Disconnected:
            return "Disconnected";
        case NSEventType::Message:
            return "Message";
        case NSEventType::Error:
            return "Error";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to the type, which therefore
    // reads as "Connecting".
    return "Connecting";
}

}  // namespace orv
