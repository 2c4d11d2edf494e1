/*
 * Lays out a frame as length, type, SequenceIDf and body, at offsets 0, 4, 6 and 10. A body of 3
 * bytes gives a return value of 13; the buffer beyond that holds leftovers.
 */
#include "net/FrameEncoder.h"

#include <cstring>

namespace orv {

namespace {

void PutLittleEndian(std::uint8_t* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

std::size_t FrameEncoder::Encode(const NSSendData& frame) {
    const std::size_t needed = std::size_t{frame.Length} + NSSendData::HeaderSize;
    if (_sendBuffer.size() < needed) {
        // Old contents are not copied over, and pointers obtained earlier from Buffer() become
        // invalid.
        _sendBuffer = std::vector<std::uint8_t>(needed);
    }
    std::uint8_t* out = _sendBuffer.data();
    PutLittleEndian(out, frame.Length, 4);
    PutLittleEndian(out + 4, frame.Type, 2);
    PutLittleEndian(out + 6, frame.SequenceIDf, 4);
    // With a zero length, Data is not dereferenced.
    if (frame.Length > 0) {
        std::memcpy(out + NSSendData::HeaderSize, frame.Data->data(), frame.Length);
    }
    return needed;
}

}  // namespace orv
