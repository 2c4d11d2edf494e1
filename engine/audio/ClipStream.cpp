#include "engine/audio/ClipStream.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/ClipBuffers.h"

namespace orv::engine {

ClipStream::ClipStream(unsigned source, AudioClip& clip) : _source(source), _clip(&clip) {
    alGenBuffers(kPieces, _buffers.data());
    _pieceFrames = std::max<long long>(1, std::lround(clip.Frequency() * kPieceSeconds));
}

ClipStream::~ClipStream() {
    Unqueue();
    alDeleteBuffers(kPieces, _buffers.data());
}

void ClipStream::Unqueue() {
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    _queued.clear();
}

bool ClipStream::QueueNext(unsigned buffer) {
    AudioClip* clip = _clip.Get();
    if (!clip) {
        return false;
    }
    const long long total = clip->Samples();
    if (_next >= total) {
        if (!_loop || total == 0) {
            return false;
        }
        _next = 0;
    }
    const long long frames = std::min(_pieceFrames, total - _next);
    if (!ClipBuffers::Fill(buffer, *clip, _next, frames)) {
        return false;
    }
    ALuint id = buffer;
    alSourceQueueBuffers(_source, 1, &id);
    _queued.push_back({buffer, _next, frames});
    _next += frames;
    return true;
}

bool ClipStream::Restart(float seconds, bool loop) {
    Unqueue();
    _loop = loop;
    AudioClip* clip = _clip.Get();
    if (!clip) {
        return false;
    }
    _next = std::clamp<long long>(std::llround(seconds * clip->Frequency()), 0, clip->Samples());
    alSourcei(_source, AL_LOOPING, AL_FALSE);
    bool any = false;
    for (unsigned buffer : _buffers) {
        if (!QueueNext(buffer)) {
            break;
        }
        any = true;
    }
    return any;
}

bool ClipStream::Feed(bool shouldPlay) {
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !_queued.empty(); --processed) {
        ALuint id = 0;
        alSourceUnqueueBuffers(_source, 1, &id);
        _queued.pop_front();
        QueueNext(id);
    }
    if (_queued.empty()) {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (shouldPlay && state == AL_STOPPED) {
        // Ran dry before the end (a long stall): go on where it stopped.
        alSourcePlay(_source);
    }
    return true;
}

float ClipStream::Time() const {
    AudioClip* clip = _clip.Get();
    if (!clip || _queued.empty() || clip->Frequency() <= 0) {
        return 0.0f;
    }
    ALint offset = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    long long remaining = offset;
    for (const Piece& piece : _queued) {
        if (remaining < piece.frames) {
            return static_cast<float>(piece.start + remaining) / clip->Frequency();
        }
        remaining -= piece.frames;
    }
    const Piece& last = _queued.back();
    return static_cast<float>(last.start + last.frames) / clip->Frequency();
}

}  // namespace orv::engine
