/*
 * Takes one clip's particle, animation and audio pairs through a shared cycle: WaitToPlay rewinds
 * the timers and marks pairs WAITING, Update counts them down and plays them, and Stop rewinds
 * them again and calls their own Stop. SetParams has to run before WaitToPlay, because the mute
 * test reads the controller stored there; with no controller the sounds are armed too. Null
 * entries in the lists are skipped throughout.
 */
#include "effects/ClipParticlePair.h"

#include "effects/AnimParticleController.h"

namespace orv {

template <class P>
void ClipParticlePair::UpdatePairs(const std::vector<std::shared_ptr<P>>& pairs, float dt) {
    for (const auto& pair : pairs) {
        if (!pair || pair->playState != PlayState::WAITING) {
            continue;
        }
        // With a delay of 0.2 and steps of 0.15 the timer goes 0.2, 0.05, -0.1, so the pair plays
        // on the second step and the overshoot is dropped. A delay of 0 still waits for the first
        // Update with a positive dt.
        pair->delayTimer -= dt;
        if (pair->delayTimer <= 0.0f) {
            pair->delayTimer = pair->delayDuration;
            // Set before Play runs, so the pair has already left WAITING by then and a state that
            // Play sets itself is not overwritten.
            pair->playState = PlayState::PLAYING;
            pair->Play();
        }
    }
}

template <class P>
void ClipParticlePair::StopPairs(const std::vector<std::shared_ptr<P>>& pairs) {
    for (const auto& pair : pairs) {
        if (pair) {
            pair->delayTimer = pair->delayDuration;
            pair->playState = PlayState::STOP;
            pair->Stop();
        }
    }
}

template <class P>
void ClipParticlePair::UpdateSpeedPairs(const std::vector<std::shared_ptr<P>>& pairs, float value) {
    for (const auto& pair : pairs) {
        if (pair) {
            pair->UpdateSpeed(value);
        }
    }
}

template <class P>
void ClipParticlePair::WaitToPlayPairs(const std::vector<std::shared_ptr<P>>& pairs) {
    for (const auto& pair : pairs) {
        if (pair) {
            pair->delayTimer = pair->delayDuration;
            pair->playState = PlayState::WAITING;
        }
    }
}

void ClipParticlePair::SetParams(AnimParticleController* apc) {
    _apc = apc;
    SetParamsPairs(animations, apc);
    SetParamsPairs(audios, apc);
}

void ClipParticlePair::WaitToPlay() {
    WaitToPlayPairs(particles);
    WaitToPlayPairs(animations);
    AnimParticleController* apc = _apc.Get();
    // A muted start leaves the sounds' timers and states as they were.
    if (!apc || apc->AudioMode() != AnimParticleController::AudioModeEnum::Mute) {
        WaitToPlayPairs(audios);
    }
}

void ClipParticlePair::Update(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    UpdatePairs(particles, dt);
    UpdatePairs(audios, dt);
    UpdatePairs(animations, dt);
}

void ClipParticlePair::Stop() {
    StopPairs(particles);
    StopPairs(animations);
    StopPairs(audios);
}

void ClipParticlePair::UpdateSpeed(float value) {
    UpdateSpeedPairs(particles, value);
    UpdateSpeedPairs(animations, value);
    UpdateSpeedPairs(audios, value);
}

namespace {

template <class P>
std::vector<std::shared_ptr<P>> ClonePairs(const std::vector<std::shared_ptr<P>>& pairs) {
    std::vector<std::shared_ptr<P>> out;
    out.reserve(pairs.size());
    for (const auto& pair : pairs) {
        // Nulls are kept so that indices in the copy match the source. The static cast relies on
        // every Clone override returning its own pair type.
        out.push_back(pair ? std::static_pointer_cast<P>(pair->Clone()) : nullptr);
    }
    return out;
}

}  // namespace

std::shared_ptr<ClipParticlePair> ClipParticlePair::Clone() const {
    auto copy = std::make_shared<ClipParticlePair>(clip);
    copy->particles = ClonePairs(particles);
    copy->animations = ClonePairs(animations);
    copy->audios = ClonePairs(audios);
    copy->audioClip = audioClip;
    copy->delayAudioTimer = delayAudioTimer;
    return copy;
}

}  // namespace orv
