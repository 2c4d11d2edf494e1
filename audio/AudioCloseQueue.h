#pragma once
// One fade-out job: the source's volume falls from its start level along
// (1 - t)^4 over _maxFadeTime seconds, then the source stops. Main thread.

#include "engine/Object.h"
#include "engine/audio/AudioSource.h"

namespace orv {

// b + c * (1 - (1 - t/d)^4): fast at first, easing into c at d.
float OutQuintic(float t, float b, float c, float d);

class AudioCloseQueue {
public:
    // Takes over the source (replacing whatever the job did), starting at
    // the source's current volume.
    void Start(int index, engine::AudioSource* source, float maxFadeTime);
    // One frame of dt seconds.
    void Update(float dt);
    bool Active() const { return _update; }

    float _fadeTime = 0.0f;
    float _maxFadeTime = 0.0f;
    int _index = -1;
    engine::Ref<engine::AudioSource> _audioSource;
    bool _update = false;

private:
    float _startVolume = 0.0f;
};

}  // namespace orv
