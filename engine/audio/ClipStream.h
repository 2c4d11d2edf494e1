#pragma once
// A long clip played from a short queue of decoded pieces on one OpenAL
// source: a piece that has played is decoded again with the next part of the
// clip (wrapping around when looping) and queued behind the others, so about
// a second is decoded ahead at any time. A clip at another rate than the
// device's is converted piece by piece through one converter, whose history
// carries across pieces and across the loop's wrap. Main thread.

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/AudioClip.h"

namespace orv::engine {

class RateConverter;

class ClipStream {
public:
    static constexpr int kPieces = 4;
    static constexpr float kPieceSeconds = 0.25f;

    ClipStream(unsigned source, AudioClip& clip);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // Empties the queue and queues pieces from `seconds` on. False when the
    // clip cannot be decoded.
    bool Restart(float seconds, bool loop);
    // Decodes and queues again the pieces that have played; restarts the
    // source when it ran dry before the end. Returns false once the clip has
    // played to its end (not looping).
    bool Feed(bool shouldPlay);
    void SetLoop(bool loop) { _loop = loop; }
    // Seconds into the clip of what the source plays now.
    float Time() const;

private:
    struct Piece {
        unsigned buffer;
        // The clip frame its first sample plays, counted on past the
        // clip's length after a loop's wrap; its length in the buffer's
        // frames; and, for the piece that ends a play, the frame it ends at.
        double start;
        long long frames;
        double end = -1.0;
    };
    bool QueueNext(unsigned buffer);
    // Queues pieces in the free buffers while there is more to play.
    void QueueFree();
    void Unqueue();

    unsigned _source;
    Ref<AudioClip> _clip;
    std::array<unsigned, kPieces> _buffers{};
    std::deque<Piece> _queued;
    // Buffers not queued: a piece not ready yet (the end, until looping
    // comes on) leaves its buffer here for the next Feed.
    std::vector<unsigned> _free;
    std::unique_ptr<RateConverter> _converter;
    long long _next = 0;
    long long _pieceFrames = 0;
    // Clip frames taken since the play started, counted on past the
    // clip's length after a wrap.
    long long _fed = 0;
    // Where the play started (in _fed's count) and the frames queued since:
    // queued frame n plays clip frame _runStart + n / ratio.
    long long _runStart = 0;
    long long _runFrames = 0;
    // The converter has given its tail: the play ends there.
    bool _flushed = false;
    bool _loop = false;
};

}  // namespace orv::engine
