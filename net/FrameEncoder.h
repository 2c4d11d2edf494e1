#pragma once
// Builds client-to-server frames in one reused send buffer, so header and
// body go out in a single write. The buffer starts at 20480 bytes, grows to
// exactly the length of a larger frame and never shrinks. One thread at a
// time (the send thread).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/NSSendData.h"

namespace orv {

class FrameEncoder {
public:
    static constexpr std::size_t InitialBufferSize = 20480;

    FrameEncoder() : _sendBuffer(InitialBufferSize) {}

    // Writes the frame to the start of the buffer; returns its length (body
    // length plus 10).
    std::size_t Encode(const NSSendData& frame);

    const std::uint8_t* Buffer() const { return _sendBuffer.data(); }
    std::size_t BufferSize() const { return _sendBuffer.size(); }

private:
    std::vector<std::uint8_t> _sendBuffer;
};

}  // namespace orv
