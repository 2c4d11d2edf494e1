#pragma once
// A long clip played from a short queue of decoded pieces on one OpenAL
// source: a piece that has played is decoded again with the next part of the
// clip (wrapping around when looping) and queued behind the others, so about
// a second is decoded ahead at any time. Main thread.

#include <array>
#include <deque>

#include "engine/Object.h"
#include "engine/assets/AudioClip.h"

namespace orv::engine {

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
    // True once every piece up to the clip's end has been queued.
    bool AtEnd() const { return _next >= _clip->Samples() && !_loop; }

private:
    struct Piece {
        unsigned buffer;
        long long start;
        long long frames;
    };
    bool QueueNext(unsigned buffer);
    void Unqueue();

    unsigned _source;
    Ref<AudioClip> _clip;
    std::array<unsigned, kPieces> _buffers{};
    std::deque<Piece> _queued;
    long long _next = 0;
    long long _pieceFrames = 0;
    bool _loop = false;
};

}  // namespace orv::engine
