#pragma once
// Decoded clips as OpenAL buffers: one buffer per clip, shared by every
// source that plays it, decoded on first use. A buffer stays while its clip
// lives or a source still has it queued. Main thread; the audio device must
// have started.
//
// Clips at another rate than the device's are converted to it when their
// buffer is made, so mixing them costs what mixing device-rate clips does.
// A converted clip has two buffers, made as they are asked for: one for
// looped play (its end filtered into its start, so the wrap is seamless) and
// one for single play (silence around it). A 10 s stereo clip at 44.1 kHz
// takes 3.84 MB per buffer (float samples at 48 kHz) instead of 3.53 MB.

#include <memory>
#include <span>
#include <vector>

#include "engine/assets/AudioClip.h"

namespace orv::engine {

// One OpenAL buffer, deleted with the last holder.
class ClipBuffer {
public:
    ClipBuffer();
    ~ClipBuffer();
    ClipBuffer(const ClipBuffer&) = delete;
    ClipBuffer& operator=(const ClipBuffer&) = delete;
    unsigned Id() const { return _id; }
    // Seconds of the buffer per second of its clip: 1, or within half a
    // device frame of it for a clip converted to a whole number of frames.
    // Offsets in the buffer divided by it are the clip's own seconds.
    double Stretch() const { return _stretch; }
    void SetStretch(double stretch) { _stretch = stretch; }

private:
    unsigned _id = 0;
    double _stretch = 1.0;
};

class ClipBuffers {
public:
    // Clips longer than this are streamed rather than decoded whole.
    static constexpr float kStreamSeconds = 10.0f;

    // The whole clip in one buffer, for looped or for single play; null (the
    // clip's decoder has logged why) when it cannot be decoded or holds no
    // samples.
    static std::shared_ptr<ClipBuffer> Get(const AudioClip& clip, bool looped);
    // The channels the clip's samples have in a buffer (more than two keep
    // the first two).
    static int Channels(const AudioClip& clip);
    // Frames [offset, offset + frames) of the clip with Channels(clip)
    // channels; empty when the clip cannot be decoded.
    static std::vector<float> Decode(const AudioClip& clip, long long offset, long long frames);
    // Float samples into the buffer. False on an OpenAL error.
    static bool Upload(unsigned buffer, std::span<const float> samples, int channels, int rate);
    // Forgets the buffers of clips that are gone.
    static void Collect();
};

}  // namespace orv::engine
