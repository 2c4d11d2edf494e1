#pragma once
// Cuts the server-to-client byte stream into frames. The state machine fills
// one header field or the body at a time (NSMessageState), in four small
// fixed header buffers reused for every frame and a body of the frame's exact
// size, taken from a pool of delivered bodies when one is set. It is fed whatever the socket
// delivered, so a burst of small frames costs one read. Frames larger than MaxFrameSize are refused
// when their Size field completes, before anything is allocated. One thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "net/BodyPool.h"
#include "net/NSMessage.h"

namespace orv {

class FrameDecoder {
public:
    using Sink = std::function<void(NSMessage&& message)>;

    static constexpr std::uint32_t DefaultMaxFrameSize = 16u * 1024 * 1024;

    enum class Result { Ok, TooLarge };

    // Back to the start of a frame: state Size, read offset 0.
    void Restart();

    // Consumes all the bytes; each completed frame goes to the sink, in
    // order. `stepped` becomes true when at least one field completed. On
    // TooLarge the rest of the bytes are dropped and the decoder must be
    // restarted before further use.
    Result Feed(const std::uint8_t* data, std::size_t size, const Sink& sink, bool& stepped);

    // While a large body is being filled, the socket can read straight into
    // it: the part still missing, or an empty span when that is not worth it.
    std::span<std::uint8_t> DirectTarget(std::size_t minimum);
    // n bytes were read into DirectTarget.
    Result CommitDirect(std::size_t n, const Sink& sink, bool& stepped);

    NSMessageState State() const { return _messageState; }
    std::int32_t ReadOffset() const { return _readBuffOffset; }
    // The Size of the frame that was refused.
    std::uint32_t RefusedSize() const { return _readMessage.Size; }

    std::uint32_t MaxFrameSize = DefaultMaxFrameSize;
    // Where bodies come from when set (it must outlive the decoder's use).
    BodyPool* Bodies = nullptr;

private:
    std::span<std::uint8_t> CurrentBuffer();
    // Completes the current field and moves to the next one, delivering the
    // frame after its body (at once for an empty body).
    Result Step(const Sink& sink);
    // A body of `size` bytes, filled from `from` when given.
    BodyPool::Body TakeBody(std::size_t size, const std::uint8_t* from = nullptr);
    // The four header fields from 14 contiguous bytes, and the body taken:
    // filled from the `after` bytes that follow when they hold all of it.
    Result ReadHeaderInPlace(const std::uint8_t* header, std::size_t after);

    NSMessageState _messageState = NSMessageState::Size;
    std::int32_t _readBuffOffset = 0;
    NSMessage _readMessage;
    std::array<std::uint8_t, 4> _sizeBuffer{};
    std::array<std::uint8_t, 2> _typeBuffer{};
    std::array<std::uint8_t, 4> _seqfBuffer{};
    std::array<std::uint8_t, 4> _seqbBuffer{};
    // Bodies taken from the pool a batch at a time, used by this thread only.
    std::vector<BodyPool::Body> _stash;
};

}  // namespace orv
