#pragma once
// The side effects of one animation clip, found by the clip's name: its
// particle effects, extra clips and sounds, each with its own delay. The
// character controller starts the record with the clip; only the record
// it started last advances its timers. A plain record held by
// std::shared_ptr (scripts build them too). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "effects/ClipPair.h"
#include "engine/Object.h"
#include "engine/assets/AudioClip.h"

namespace orv {

class AnimParticleController;

class ClipParticlePair {
public:
    ClipParticlePair() = default;
    explicit ClipParticlePair(std::string name) : clip(std::move(name)) {}

    std::string clip;
    std::vector<std::shared_ptr<ParticleDelayPair>> particles;
    std::vector<std::shared_ptr<AnimationPair>> animations;
    std::vector<std::shared_ptr<AudioPair>> audios;
    // Carried for the scripts; not read here.
    engine::Ref<engine::AudioClip> audioClip;
    float delayAudioTimer = 0.0f;

    // The controller that last started the record.
    AnimParticleController* Apc() const { return _apc.Get(); }

    // Remembers the controller and hands it and the clip name to the extra
    // clips and the sounds (particle pairs need neither).
    void SetParams(AnimParticleController* apc);
    template <class P>
    void SetParamsPairs(const std::vector<std::shared_ptr<P>>& pairs, AnimParticleController* apc) {
        for (const auto& pair : pairs) {
            if (pair) {
                pair->SetParams(apc, clip);
            }
        }
    }
    // Every pair waits its full delay; sounds only when the controller's
    // audio is not muted.
    void WaitToPlay();
    // Advances the waiting pairs by dt (already scaled by the speed) and
    // starts those whose delay ran out; nothing for dt <= 0.
    void Update(float dt);
    // Stops every pair, whatever its state, and rewinds its delay.
    void Stop();
    void UpdateSpeed(float value);

    // A copy of the authored record with copies of its pairs.
    std::shared_ptr<ClipParticlePair> Clone() const;

private:
    template <class P>
    static void UpdatePairs(const std::vector<std::shared_ptr<P>>& pairs, float dt);
    template <class P>
    static void StopPairs(const std::vector<std::shared_ptr<P>>& pairs);
    template <class P>
    static void UpdateSpeedPairs(const std::vector<std::shared_ptr<P>>& pairs, float value);
    template <class P>
    static void WaitToPlayPairs(const std::vector<std::shared_ptr<P>>& pairs);

    engine::Ref<AnimParticleController> _apc;
};

}  // namespace orv
