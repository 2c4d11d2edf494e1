#pragma once
// One queued outgoing frame (client to server): a 10-byte header (Length,
// Type, SequenceIDf, little-endian) and the body. Set once by the
// constructor, read-only afterwards, so the send thread can read it while
// the main thread queues more.

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

class NSSendData {
public:
    using ByteArray = std::vector<std::uint8_t>;

    // Keeps a reference to the body; null is an empty body.
    NSSendData(std::uint16_t type, std::uint32_t sequenceIDf, std::shared_ptr<const ByteArray> data)
        : Length(data ? static_cast<std::uint32_t>(data->size()) : 0),
          Type(type),
          SequenceIDf(sequenceIDf),
          Data(std::move(data)) {}

    static constexpr std::size_t HeaderSize = 10;

    const std::uint32_t Length;
    const std::uint16_t Type;
    const std::uint32_t SequenceIDf;
    const std::shared_ptr<const ByteArray> Data;
};

}  // namespace orv
