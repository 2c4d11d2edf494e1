/*
 * Turns chunks of bytes, cut at arbitrary points, into whole messages handed to a sink. Feed takes
 * one of two paths: with a full header at hand at a frame boundary it parses in place, otherwise
 * it copies into the current field's buffer and lets Step advance. Both paths share the state, the
 * read offset and the message being built, so a frame begun on one can be finished on the other. A
 * large body can also be filled from outside through DirectTarget followed by CommitDirect. After
 * TooLarge, Restart must come before more input.
 */
#include "net/FrameDecoder.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

// The lowest byte comes first, whatever the host's byte order: 10 27 00 00 (hex) gives 0x2710, or
// 10000. Each byte is widened to 32 bits before the shift, since shifting a promoted int by 24
// could reach its sign bit.
template <std::size_t N>
std::uint32_t ReadLittleEndian(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < N; ++i) {
        value |= std::uint32_t{bytes[i]} << (8 * i);
    }
    return value;
}

template <std::size_t N>
std::uint32_t ReadLittleEndian(const std::array<std::uint8_t, N>& bytes) {
    return ReadLittleEndian<N>(bytes.data());
}

}  // namespace

// The header buffers keep their old bytes, which is harmless because offset 0 makes the next fill
// overwrite them. The stash of spare bodies is kept as well.
void FrameDecoder::Restart() {
    _messageState = NSMessageState::Size;
    _readBuffOffset = 0;
    _readMessage = {};
}

// The span's length is what the current field needs in total, so a field is complete when the read
// offset equals it. For Data that is the frame's Size, which may be 0.
std::span<std::uint8_t> FrameDecoder::CurrentBuffer() {
    switch (_messageState) {
        case NSMessageState::Size:
            return _sizeBuffer;
        case NSMessageState::Type:
            return _typeBuffer;
        case NSMessageState::SequenceIDf:
            return _seqfBuffer;
        case NSMessageState::SequenceIDb:
            return _seqbBuffer;
        case NSMessageState::Data:
            return _readMessage.Data;
    }
    return {};
}

// Called only when the current field is full. For a frame with Size 0, the SequenceIDb step moves
// to Data, whose buffer is empty, so the loop runs once more, delivers the message and stops at
// Size, whose buffer has 4 bytes.
FrameDecoder::Result FrameDecoder::Step(const Sink& sink) {
    do {
        switch (_messageState) {
            case NSMessageState::Size:
                _readMessage = {};
                _readMessage.Size = ReadLittleEndian(_sizeBuffer);
                if (_readMessage.Size > MaxFrameSize) {
                    // Leaves before the state changes and with the refused value still in the
                    // message, where RefusedSize reads it.
                    return Result::TooLarge;
                }
                _messageState = NSMessageState::Type;
                break;
            case NSMessageState::Type:
                _readMessage.Type = static_cast<std::uint16_t>(ReadLittleEndian(_typeBuffer));
                _messageState = NSMessageState::SequenceIDf;
                break;
            case NSMessageState::SequenceIDf:
                _readMessage.SequenceIDf = ReadLittleEndian(_seqfBuffer);
                _messageState = NSMessageState::SequenceIDb;
                break;
            case NSMessageState::SequenceIDb:
                _readMessage.SequenceIDb = ReadLittleEndian(_seqbBuffer);
                // The body is taken only now, after the size check has passed and the header is
                // complete.
                _readMessage.Data = TakeBody(_readMessage.Size);
                _messageState = NSMessageState::Data;
                break;
            case NSMessageState::Data:
                sink(std::move(_readMessage));
                // The sink was given the message to move from, so it is reset to a known state
                // before the next frame.
                _readMessage = {};
                _messageState = NSMessageState::Size;
                break;
        }
        _readBuffOffset = 0;
        // Only an empty body has a zero-length buffer: deliver it without
        // waiting for more bytes.
    } while (CurrentBuffer().empty());
    return Result::Ok;
}

// The caller guarantees 14 readable bytes at `header`. Fields sit at offsets 0, 4, 6 and 10, and
// the body follows. When `after` is less than Size, the body is only sized here and Feed copies
// the part that has arrived.
FrameDecoder::Result FrameDecoder::ReadHeaderInPlace(const std::uint8_t* header,
                                                     std::size_t after) {
    _readMessage = {};
    _readMessage.Size = ReadLittleEndian<4>(header);
    if (_readMessage.Size > MaxFrameSize) {
        return Result::TooLarge;
    }
    _readMessage.Type = static_cast<std::uint16_t>(ReadLittleEndian<2>(header + 4));
    _readMessage.SequenceIDf = ReadLittleEndian<4>(header + 6);
    _readMessage.SequenceIDb = ReadLittleEndian<4>(header + 10);
    const std::uint8_t* body = header + NSMessage::HeaderSize;
    _readMessage.Data = TakeBody(_readMessage.Size, after >= _readMessage.Size ? body : nullptr);
    return Result::Ok;
}

// The pool's lock is taken only when the stash has run out, and one visit brings back every kept
// body. If the pool is empty too, or none is set, a new vector is allocated.
BodyPool::Body FrameDecoder::TakeBody(std::size_t size, const std::uint8_t* from) {
    if (Bodies && _stash.empty()) {
        Bodies->TakeAll(_stash);
    }
    BodyPool::Body body;
    if (!_stash.empty()) {
        body = std::move(_stash.back());
        _stash.pop_back();
    }
    // Copied in one pass when the bytes are at hand; zero-filled (nothing of
    // a reused body's old bytes left) when they are still to come.
    if (from) {
        body.assign(from, from + size);
    } else {
        body.resize(size);
    }
    return body;
}

// `stepped` is only ever set to true here, so the caller must clear it beforehand. Example: 30
// bytes starting with a frame of Size 10 leave 16 after the header; the body uses 10 and position
// becomes 24. The last 6 bytes are too few for a header, so they fill the size and type fields one
// at a time.
FrameDecoder::Result FrameDecoder::Feed(const std::uint8_t* data, std::size_t size,
                                        const Sink& sink, bool& stepped) {
    std::size_t position = 0;
    while (position < size) {
        if (_messageState == NSMessageState::Size && _readBuffOffset == 0 &&
            size - position >= NSMessage::HeaderSize) {
            // A whole header at hand is read in place, and the body with it as
            // far as it goes: a burst of small frames skips the field steps.
            const std::size_t available = size - position - NSMessage::HeaderSize;
            if (ReadHeaderInPlace(data + position, available) == Result::TooLarge) {
                return Result::TooLarge;
            }
            stepped = true;
            position += NSMessage::HeaderSize;
            if (available >= _readMessage.Data.size()) {
                position += _readMessage.Data.size();
                sink(std::move(_readMessage));
                _readMessage = {};
            } else {
                if (available > 0) {
                    std::memcpy(_readMessage.Data.data(), data + position, available);
                }
                position += available;
                // The frame continues in the next call: with Size 10 and 6 bytes available, the
                // offset becomes 6 and 4 bytes are still missing.
                _messageState = NSMessageState::Data;
                _readBuffOffset = static_cast<std::int32_t>(available);
            }
            continue;
        }
        std::span<std::uint8_t> buffer = CurrentBuffer();
        // At least one byte is taken each time round, because Step never stops on an empty buffer
        // and a full one is stepped at once.
        std::size_t take =
            std::min(buffer.size() - static_cast<std::size_t>(_readBuffOffset), size - position);
        std::memcpy(buffer.data() + _readBuffOffset, data + position, take);
        _readBuffOffset += static_cast<std::int32_t>(take);
        position += take;
        if (static_cast<std::size_t>(_readBuffOffset) == buffer.size()) {
            stepped = true;
            if (Step(sink) == Result::TooLarge) {
                return Result::TooLarge;
            }
        }
    }
    return Result::Ok;
}

// The span points into the message's own body, so it must be used before any other call that feeds
// or restarts the decoder.
std::span<std::uint8_t> FrameDecoder::DirectTarget(std::size_t minimum) {
    if (_messageState != NSMessageState::Data) {
        return {};
    }
    std::size_t missing = _readMessage.Data.size() - static_cast<std::size_t>(_readBuffOffset);
    if (missing < minimum) {
        return {};
    }
    return std::span<std::uint8_t>(_readMessage.Data).subspan(_readBuffOffset);
}

// `n` must not exceed the length of the span from DirectTarget: completion is tested by equality,
// so an offset past the end would never match.
FrameDecoder::Result FrameDecoder::CommitDirect(std::size_t n, const Sink& sink, bool& stepped) {
    _readBuffOffset += static_cast<std::int32_t>(n);
    if (static_cast<std::size_t>(_readBuffOffset) == _readMessage.Data.size()) {
        stepped = true;
        return Step(sink);
    }
    return Result::Ok;
}

}  // namespace orv
