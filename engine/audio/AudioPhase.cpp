#include "engine/audio/AudioPhase.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipBuffers.h"

namespace orv::engine {

void AudioPhase::Run(float seconds) {
    if (!AudioDevice::Started()) {
        return;
    }
    AudioListener::ApplyActive();
    AudioSource::UpdateAll(seconds);
    AudioDevice::Advance(seconds, &AudioSource::FeedStreams);
    // What ended inside the last slice reads as ended this frame.
    AudioSource::FeedStreams();
    ClipBuffers::Collect();
}

}  // namespace orv::engine
