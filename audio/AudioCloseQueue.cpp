#include "audio/AudioCloseQueue.h"

#include <algorithm>
#include <cmath>

namespace orv {

float OutQuintic(float t, float b, float c, float d) {
    const float u = 1.0f - std::clamp(t / d, 0.0f, 1.0f);
    return b + c * (1.0f - u * u * u * u);
}

void AudioCloseQueue::Start(int index, engine::AudioSource* source, float maxFadeTime) {
    _index = index;
    _audioSource = source;
    _fadeTime = 0.0f;
    _maxFadeTime = maxFadeTime;
    // The level it plays at now: the effect formula applied at its start,
    // so the user's volume is in it once.
    _startVolume = source ? source->volume() : 0.0f;
    _update = source != nullptr;
}

void AudioCloseQueue::Update(float dt) {
    if (!_update) {
        return;
    }
    engine::AudioSource* source = _audioSource.Get();
    if (!source) {
        _update = false;
        return;
    }
    if (_fadeTime <= _maxFadeTime) {
        source->SetVolume(_startVolume * (1.0f - OutQuintic(_fadeTime, 0.0f, 1.0f, _maxFadeTime)));
        _fadeTime += dt;
        return;
    }
    source->SetVolume(0.0f);
    source->SetLoop(false);
    source->Stop();
    _update = false;
}

}  // namespace orv
