/*
 * Restart empties the source and refills it, and Feed, called again and again, takes back played
 * buffers and refills those; both go through QueueFree to QueueNext, which decodes, converts,
 * uploads and queues one piece. Each buffer on the source has its entry at the same place in
 * _queued, and Time depends on that pairing, so the two must change together. Restart has to come
 * before Feed, as _free is empty until then, and it only queues: starting the source is left to
 * the caller.
 */
#include "engine/audio/ClipStream.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/ClipBuffers.h"
#include "engine/audio/RateConverter.h"

namespace orv::engine {

ClipStream::ClipStream(unsigned source, AudioClip& clip) : _source(source), _clip(&clip) {
    alGenBuffers(kPieces, _buffers.data());
    // 44100 Hz gives pieces of 11025 frames; the minimum of one keeps _next advancing.
    _pieceFrames = std::max<long long>(1, std::lround(clip.Frequency() * kPieceSeconds));
    if (RateConverter::Converts(clip.Frequency())) {
        _converter = std::make_unique<RateConverter>(ClipBuffers::Channels(clip), clip.Frequency());
    }
}

ClipStream::~ClipStream() {
    // OpenAL refuses to delete a buffer that a source still holds. The source itself is not
    // deleted here.
    Unqueue();
    alDeleteBuffers(kPieces, _buffers.data());
}

void ClipStream::Unqueue() {
    // The stop comes first: OpenAL rejects a change of AL_BUFFER on a playing source. Setting it
    // to 0 then drops the whole queue.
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
    const int channels = ClipBuffers::Channels(*clip);
    std::vector<float> samples;
    bool last = false;
    // A few rounds at most: a converter holds back less than a piece.
    for (int round = 0; round < 4 && samples.empty(); ++round) {
        if (_next >= total) {
            if (_loop && total > 0) {
                _next = 0;
                if (_flushed) {
                    // Looping came on after the tail: a new run.
                    _converter->Reset();
                    _flushed = false;
                    // Counting on from _fed keeps clip positions rising: after one pass of a
                    // 441000-frame clip the new run starts at 441000, which Time wraps to 0.
                    _runStart = _fed;
                    _runFrames = 0;
                }
            } else if (_converter && !_flushed) {
                // The filter's tail, as late as it can come (behind the
                // last piece only): looping switched on until then goes on
                // seamlessly.
                if (_queued.size() > 1) {
                    return false;
                }
                if (!_converter->Process({}, true, samples)) {
                    return false;
                }
                _flushed = true;
                last = true;
                break;
            } else {
                return false;
            }
        }
        const long long frames = std::min(_pieceFrames, total - _next);
        samples = ClipBuffers::Decode(*clip, _next, frames);
        if (samples.empty()) {
            return false;
        }
        _next += frames;
        _fed += frames;
        if (_converter) {
            std::vector<float> converted;
            if (!_converter->Process(samples, false, converted)) {
                return false;
            }
            samples = std::move(converted);
        } else {
            // Without a converter the end is known with the last decoded piece; with one, only the
            // tail ends the play.
            last = _next >= total && !_loop;
        }
    }
    if (samples.empty()) {
        return false;
    }
    const int rate = _converter ? AudioDevice::MixRate() : clip->Frequency();
    if (!ClipBuffers::Upload(buffer, samples, channels, rate)) {
        return false;
    }
    const long long pieceFrames = static_cast<long long>(samples.size()) / channels;
    const double ratio = _converter ? _converter->Ratio() : 1.0;
    ALuint id = buffer;
    alSourceQueueBuffers(_source, 1, &id);
    // The start comes from the run's total, not from the previous piece, so rounding does not
    // build up: at 44.1 to 48 kHz, 48000 queued frames put the next piece 44100 clip frames after
    // _runStart.
    _queued.push_back({buffer,
                       static_cast<double>(_runStart) + static_cast<double>(_runFrames) / ratio,
                       pieceFrames, last ? static_cast<double>(_fed) : -1.0});
    _runFrames += pieceFrames;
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
    _fed = _next;
    _runStart = _next;
    _runFrames = 0;
    _flushed = false;
    if (_converter) {
        _converter->Reset();
    }
    // A looping source would repeat its queue and never report a buffer as processed; QueueNext
    // does the wrapping.
    alSourcei(_source, AL_LOOPING, AL_FALSE);
    _free.assign(_buffers.begin(), _buffers.end());
    QueueFree();
    return !_queued.empty();
}

void ClipStream::QueueFree() {
    // A buffer leaves _free only once it is queued, so one refused now is tried again by the next
    // Feed.
    while (!_free.empty() && QueueNext(_free.back())) {
        _free.pop_back();
    }
}

bool ClipStream::Feed(bool shouldPlay) {
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL gives buffers back oldest first, which matches the front of _queued. This precedes
    // any replay below, so a source that ran dry does not repeat old pieces.
    for (; processed > 0 && !_queued.empty(); --processed) {
        ALuint id = 0;
        alSourceUnqueueBuffers(_source, 1, &id);
        _queued.pop_front();
        _free.push_back(id);
    }
    QueueFree();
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
    const double total = static_cast<double>(clip->Samples());
    const double ratio = _converter ? _converter->Ratio() : 1.0;
    ALint offset = 0;
    // The offset counts from the start of the oldest buffer still queued, in buffer frames. With
    // pieces of 12000 frames, 30000 lies 6000 into the third, or 5512.5 clip frames at 44.1 to 48
    // kHz.
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    long long remaining = offset;
    const Piece* at = &_queued.back();
    for (const Piece& piece : _queued) {
        at = &piece;
        if (remaining < piece.frames || &piece == &_queued.back()) {
            break;
        }
        remaining -= piece.frames;
    }
    remaining = std::min(remaining, at->frames);
    double frame = at->start + static_cast<double>(remaining) / ratio;
    if (at->end >= 0.0 && frame >= at->end) {
        // The end, or the short tail the filter adds after it.
        return clip->Length();
    }
    frame = total > 0 ? std::fmod(frame, total) : 0.0;
    return static_cast<float>(frame / clip->Frequency());
}

}  // namespace orv::engine
