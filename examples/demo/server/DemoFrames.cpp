/*
 * Cuts client frames out of a growing byte buffer and builds server frames as bytes. Both
 * directions go through a pair of helpers that read and write integers byte by byte, so the result
 * does not depend on the host's byte order.
 */
#include "examples/demo/server/DemoFrames.h"

#include "net/NSSendData.h"

namespace orv::demo {

namespace {

// Starts at the highest byte and shifts down: the bytes 34 12 give 0x12, then 0x1234.
std::uint64_t Get(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

std::optional<ClientFrame> TakeClientFrame(std::vector<std::uint8_t>& buffer, std::size_t maxBody,
                                           bool& bad) {
    constexpr std::size_t header = NSSendData::HeaderSize;
    if (buffer.size() < header) {
        return std::nullopt;
    }
    std::size_t length = Get(buffer.data(), 4);
    // Checked before the wait for the body, so an oversized frame is refused as soon as its header
    // is in. The buffer is left untouched.
    if (length > maxBody) {
        bad = true;
        return std::nullopt;
    }
    if (buffer.size() < header + length) {
        return std::nullopt;
    }
    ClientFrame frame;
    frame.type = static_cast<std::uint16_t>(Get(buffer.data() + 4, 2));
    frame.sequence = static_cast<std::uint32_t>(Get(buffer.data() + 6, 4));
    frame.body.assign(buffer.begin() + header, buffer.begin() + header + length);
    // Bytes of a following frame move to the front, ready for the next call.
    buffer.erase(buffer.begin(), buffer.begin() + header + length);
    return frame;
}

std::vector<std::uint8_t> ServerFrame(const NSMessage& message) {
    std::vector<std::uint8_t> out;
    out.reserve(NSMessage::HeaderSize + message.Data.size());
    Put(out, message.Data.size(), 4);
    Put(out, message.Type, 2);
    Put(out, message.SequenceIDf, 4);
    Put(out, message.SequenceIDb, 4);
    out.insert(out.end(), message.Data.begin(), message.Data.end());
    return out;
}

}  // namespace orv::demo
