#pragma once
// One incoming frame (server to client) while the decoder assembles it: a
// 14-byte header (Size, Type, SequenceIDf, SequenceIDb, little-endian) and a
// body of exactly Size bytes.

#include <cstdint>
#include <vector>

namespace orv {

// The header field or the body the decoder is filling.
enum class NSMessageState : int {
    Size = 0,
    Type = 1,
    SequenceIDf = 2,
    SequenceIDb = 3,
    Data = 4,
};

struct NSMessage {
    static constexpr std::size_t HeaderSize = 14;

    std::uint32_t Size = 0;
    std::uint16_t Type = 0;
    std::uint32_t SequenceIDf = 0;
    std::uint32_t SequenceIDb = 0;
    std::vector<std::uint8_t> Data;
};

}  // namespace orv
