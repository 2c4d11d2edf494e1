#pragma once
// Decoded clips as OpenAL buffers: one buffer per clip, shared by every
// source that plays it, decoded on first use. A buffer stays while its clip
// lives or a source still has it queued. Main thread; the audio device must
// have started.

#include <memory>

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

private:
    unsigned _id = 0;
};

class ClipBuffers {
public:
    // Clips longer than this are streamed rather than decoded whole.
    static constexpr float kStreamSeconds = 10.0f;

    // The whole clip in one buffer; null (the clip's decoder has logged
    // why) when it cannot be decoded or holds no samples.
    static std::shared_ptr<ClipBuffer> Get(const AudioClip& clip);
    // Frames [offset, offset + frames) of the clip into the buffer, as mono
    // or stereo float samples (more channels keep the first two). False
    // when the clip cannot be decoded.
    static bool Fill(unsigned buffer, const AudioClip& clip, long long offset, long long frames);
    // Forgets the buffers of clips that are gone.
    static void Collect();
};

}  // namespace orv::engine
