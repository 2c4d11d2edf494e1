#pragma once
// The timed side effects of an animation clip. Each pair waits its delay
// (scaled by the character's playback speed) after the clip starts, then
// plays: a particle effect, an extra clip blended over the body clip, or a
// sound through the audio manager. Pairs are plain records held by
// std::shared_ptr in their ClipParticlePair (scripts build them too).
// Main thread only.

#include <memory>
#include <string>

#include "audio/ClipInfo.h"
#include "effects/PlayState.h"
#include "engine/Object.h"
#include "engine/anim/Animation.h"
#include "engine/assets/AudioClip.h"

namespace orv {

class AnimParticleController;
class ParticleController;

class ClipPair {
public:
    virtual ~ClipPair() = default;

    // Carried for the scripts and the effect authoring data; not read here.
    std::string path;
    // Seconds from the clip's start until this side effect starts.
    float delayDuration = 0.0f;
    // Seconds still to wait.
    float delayTimer = 0.0f;
    PlayState playState = PlayState::STOP;

    float DelayTimer() const { return delayTimer; }
    PlayState GetPlayState() const { return playState; }
    AnimParticleController* Apc() const { return _apc.Get(); }
    const std::string& Clip() const { return clip; }

    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void UpdateSpeed(float value) = 0;
    virtual void SetParams(AnimParticleController* apc, const std::string& clipName);

    // A copy of the authored fields (for copies of a character); the run
    // state and the owner are left behind.
    virtual std::shared_ptr<ClipPair> Clone() const = 0;

protected:
    ClipPair() = default;
    ClipPair(const ClipPair& other)
        : path(other.path), delayDuration(other.delayDuration), delayTimer(other.delayDuration) {}

    engine::Ref<AnimParticleController> _apc;
    std::string clip;
};

// Starts a particle effect (a ParticleController).
class ParticleDelayPair final : public ClipPair {
public:
    ParticleDelayPair() = default;

    engine::Ref<ParticleController> particleConfig;
    // The effect template child LoadParticles copies.
    std::string clipParticlePath;

    void Play() override;
    void Stop() override;
    void UpdateSpeed(float value) override;
    std::shared_ptr<ClipPair> Clone() const override;
};

// An extra clip blended on top of the body clip, added to the character's
// animation component under a name of its own.
class AnimationPair final : public ClipPair {
public:
    AnimationPair() = default;

    engine::Ref<engine::AnimationClip> source;

    // Empty until the first SetParams.
    const std::string& StateName() const { return _stateName; }
    // The added state, or null.
    engine::AnimationState* State() const;

    void SetParams(AnimParticleController* apc, const std::string& clipName) override;
    void Play() override;
    // Nothing: the extra clip ends when the body clip is next started.
    void Stop() override {}
    void UpdateSpeed(float value) override;
    std::shared_ptr<ClipPair> Clone() const override;

private:
    engine::Animation* Anime() const;

    std::string _stateName;
};

// A sound effect played through the audio manager.
class AudioPair final : public ClipPair {
public:
    AudioPair() = default;

    engine::Ref<engine::AudioClip> source;
    float volume = 1.0f;

    // The slot that plays it, and its ticket.
    const std::shared_ptr<ClipInfo>& Ci() const { return _ci; }
    int RefTimes() const { return _refTimes; }

    void Play() override;
    void Stop() override;
    // Nothing: a sound that plays keeps its pitch.
    void UpdateSpeed(float) override {}
    std::shared_ptr<ClipPair> Clone() const override;

private:
    std::shared_ptr<ClipInfo> _ci;
    int _refTimes = 0;
};

}  // namespace orv
