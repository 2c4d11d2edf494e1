/*
 * The side effects a clip record can start: a particle effect, an extra animation clip blended
 * over the body clip, or a sound. SetParams binds a pair to its controller and clip name and has
 * to come before Play, which reads the speed and volume from that controller. Effects and
 * controllers are held by reference and checked at each use, so a pair whose target is gone does
 * nothing or falls back to defaults. Clone returns an unbound pair with its full delay ahead.
 */
#include "effects/ClipPair.h"

#include "audio/AudioManager.h"
#include "effects/AnimParticleController.h"
#include "effects/ParticleController.h"
#include "engine/scene/SceneObject.h"

namespace orv {

void ClipPair::SetParams(AnimParticleController* apc, const std::string& clipName) {
    _apc = apc;
    clip = clipName;
}

// ---- ParticleDelayPair -------------------------------------------------------

void ParticleDelayPair::Play() {
    if (ParticleController* effect = particleConfig.Get()) {
        effect->Restart();
    }
}

void ParticleDelayPair::Stop() {
    if (ParticleController* effect = particleConfig.Get()) {
        effect->Stop();
    }
}

void ParticleDelayPair::UpdateSpeed(float value) {
    if (ParticleController* effect = particleConfig.Get()) {
        effect->UpdateSpeed(value);
    }
}

std::shared_ptr<ClipPair> ParticleDelayPair::Clone() const {
    // Copies every field first, then clears what belongs to a running performance. The effect
    // reference still names the source's effect until AnimParticleController::RemapReferences
    // redirects it.
    auto copy = std::make_shared<ParticleDelayPair>(*this);
    copy->_apc.Reset();
    copy->clip.clear();
    copy->playState = PlayState::STOP;
    copy->delayTimer = delayDuration;
    return copy;
}

// ---- AnimationPair -----------------------------------------------------------

engine::Animation* AnimationPair::Anime() const {
    AnimParticleController* apc = _apc.Get();
    return apc ? apc->anime.Get() : nullptr;
}

engine::AnimationState* AnimationPair::State() const {
    engine::Animation* anime = Anime();
    return anime && !_stateName.empty() ? anime->GetState(_stateName) : nullptr;
}

void AnimationPair::SetParams(AnimParticleController* apc, const std::string& clipName) {
    engine::AnimationClip* clipAsset = source.Get();
    if (!clipAsset) {
        return;
    }
    ClipPair::SetParams(apc, clipName);
    // The clip was added by an earlier call, so it is only rewound; adding it once per pair is
    // enough.
    if (!_stateName.empty()) {
        if (engine::AnimationState* state = State()) {
            state->SetNormalizedTime(0.0f);
        }
        return;
    }
    engine::Animation* anime = Anime();
    // Only clips the engine owns (made or loaded) can be added to a component.
    auto owned =
        std::dynamic_pointer_cast<engine::AnimationClip>(clipAsset->weak_from_this().lock());
    // _stateName is still empty on this path, so Play does nothing and the next SetParams call
    // tries again.
    if (!apc || !anime || !owned) {
        return;
    }
    // The counter belongs to the controller, so pairs of the same clip get different state names:
    // with the counter at 3, "attack" gives "attack_sub_4".
    apc->SetAnimIdx(apc->AnimIdx() + 1);
    _stateName = clipName + "_sub_" + std::to_string(apc->AnimIdx());
    clipAsset->legacy = false;
    anime->AddClip(std::move(owned), _stateName);
}

void AnimationPair::Play() {
    engine::Animation* anime = Anime();
    if (!source || !anime || _stateName.empty()) {
        return;
    }
    // Full weight and no fade time: the extra clip takes effect at once, while the body clip goes
    // on playing.
    anime->Blend(_stateName, 1.0f, 0.0f);
    if (engine::AnimationState* state = State()) {
        // _apc is set here, since Anime() returned a component through it.
        state->speed = _apc->Speed();
    }
}

void AnimationPair::UpdateSpeed(float value) {
    if (engine::AnimationState* state = State()) {
        state->speed = value;
    }
}

std::shared_ptr<ClipPair> AnimationPair::Clone() const {
    // Built field by field so that _stateName stays empty; the copy then adds its clip to its own
    // controller's component.
    auto copy = std::make_shared<AnimationPair>();
    copy->path = path;
    copy->delayDuration = delayDuration;
    copy->delayTimer = delayDuration;
    copy->source = source;
    return copy;
}

// ---- AudioPair ---------------------------------------------------------------

void AudioPair::Play() {
    _ci.reset();
    std::shared_ptr<ClipInfo> slot = AudioManager::Instance()->GetEmptyAudioInfo();
    if (!slot) {
        return;  // sound is switched off
    }
    AnimParticleController* apc = _apc.Get();
    slot->Type = SoundType::NONE;
    slot->Clip = source.Get();
    slot->Pitch = apc ? apc->Speed() : 1.0f;
    slot->Priority = AudioPriority::BATTLE_LAUNCH;
    // The two factors multiply: a controller volume of 0.5 and a pair volume of 0.8 give 0.4.
    slot->Volume = (apc ? apc->audioVolumePercent : 1.0f) * volume;
    slot->PlayObj = apc ? apc->GetSceneObject()->GetTransform() : nullptr;
    // Ultimate skills are heard at full volume whatever the system volume.
    slot->IgnoreSysVolume = clip.starts_with("ult");
    _refTimes = AudioManager::Instance()->PlaySFX(slot);
    // The slot is kept only for a sound that started, so Stop has nothing to end after a failed
    // play.
    if (_refTimes >= 0) {
        _ci = std::move(slot);
    }
}

void AudioPair::Stop() {
    if (_ci) {
        AudioManager::Instance()->StopSFX(_ci, _refTimes, true);
    }
}

std::shared_ptr<ClipPair> AudioPair::Clone() const {
    // The slot is left out, so stopping the copy does not touch a sound the original is playing.
    auto copy = std::make_shared<AudioPair>();
    copy->path = path;
    copy->delayDuration = delayDuration;
    copy->delayTimer = delayDuration;
    copy->source = source;
    copy->volume = volume;
    return copy;
}

}  // namespace orv
