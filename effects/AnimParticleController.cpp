/*
 * Runs one clip performance at a time on a character. Restart starts the body clip through
 * PlayAnim and then the matching record through PlayClipPair. Update advances the current record
 * at the playback speed and watches the body clip; when that has ended it sets STOP, calls
 * onAnimEnd and starts the next queued name. The playing state is kept as a name and looked up at
 * each use. Records, speed and queue are shared by these steps, so their order matters.
 */
#include "effects/AnimParticleController.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/scene/SceneObject.h"

namespace orv {

// Both lists start at full length with empty entries; in the fade list an empty string marks a
// free slot.
AnimParticleController::AnimParticleController() : bones(kBoneSlots), mFadeList(kFadeSlots) {}

AnimParticleController::AnimParticleController(const AnimParticleController& other)
    : Behaviour(other),
      audioVolumePercent(other.audioVolumePercent),
      displayParticles(other.displayParticles),
      anime(other.anime),
      bones(other.bones),
      m_displayPaths(other.m_displayPaths),
      m_speed(other.m_speed),
      mFadeList(kFadeSlots),
      m_audioMode(other.m_audioMode) {
    clips.reserve(other.clips.size());
    for (const auto& record : other.clips) {
        // Records carry per-performance state, so the copy gets its own clones. A null entry stays
        // null to keep the indexes equal.
        clips.push_back(record ? record->Clone() : nullptr);
    }
}

// The copied references still name the source character's objects until this redirects them. Pairs
// are changed in place, which relies on the copy constructor having cloned the records.
void AnimParticleController::RemapReferences(const engine::CloneMap& map) {
    anime = map.Remap(anime);
    for (auto& entry : bones) {
        entry = map.Remap(entry);
    }
    for (auto& effect : displayParticles) {
        effect = map.Remap(effect);
    }
    for (const auto& record : clips) {
        if (!record) {
            continue;
        }
        for (const auto& pair : record->particles) {
            if (pair) {
                pair->particleConfig = map.Remap(pair->particleConfig);
            }
        }
    }
}

engine::AnimationState* AnimParticleController::CurrentState() const {
    engine::Animation* animation = anime.Get();
    return animation && _hasState ? animation->GetState(_stateName) : nullptr;
}

void AnimParticleController::PlayAnim(const std::string& clipName) {
    engine::Animation* animation = anime.Get();
    if (!animation) {
        return;
    }
    // Set before the name is looked up, so that an unknown clip still passes through the end
    // branch of Update. Without an animation component nothing changes at all.
    animPlayState = PlayState::PLAYING;
    if (animation->isPlaying()) {
        // Also ends every blended extra clip.
        animation->Stop();
    }
    engine::AnimationState* state = animation->GetState(clipName);
    _hasState = state != nullptr;
    _stateName = _hasState ? clipName : std::string();
    if (!state) {
        return;  // reported as ended in the next frame
    }
    // Restart calls this before PlayClipPair, so mClipPair is still the earlier record here, and a
    // match means that the same clip is being played again.
    if (mClipPair && mClipPair->clip == clipName) {
        state->SetNormalizedTime(0.0f);
    }
    if (state->clip()) {
        animation->Play(clipName);
        // Play may have moved the states; look it up again.
        if (engine::AnimationState* playing = animation->GetState(clipName)) {
            playing->speed = m_speed;
        }
    }
}

void AnimParticleController::PlayClipPair(const std::shared_ptr<ClipParticlePair>& cpp,
                                          bool interupt) {
    // With A as old record and B as current, starting C stops A, makes B the old one and C the
    // current one. B's started effects run on unless `interupt` is set. A null record shifts the
    // two in the same way and leaves no current one.
    if (mClipPair && interupt) {
        mClipPair->Stop();
    }
    if (mOldClipPair) {
        mOldClipPair->Stop();
    }
    mOldClipPair = mClipPair;
    mClipPair = cpp;
    if (!cpp) {
        return;
    }
    cpp->SetParams(this);
    cpp->WaitToPlay();
    cpp->UpdateSpeed(m_speed);
}

void AnimParticleController::Restart(const std::string& clipName, bool interuptParticle) {
    PlayAnim(clipName);
    // A clip without a record plays its body alone; the earlier record then stays current and goes
    // on advancing.
    if (auto record = GetClipParticle(clipName)) {
        PlayClipPair(record, interuptParticle);
    }
}

std::shared_ptr<ClipParticlePair> AnimParticleController::GetClipParticle(
    const std::string& name) const {
    for (const auto& record : clips) {
        if (record && record->clip == name) {
            return record;
        }
    }
    return nullptr;
}

void AnimParticleController::CrossFadeQueued(const std::string& clipName) {
    engine::Animation* animation = anime.Get();
    if (!animation || !animation->GetState(clipName)) {
        return;
    }
    // Slots already played stay filled until the whole queue runs dry, so the first empty slot
    // lies behind every waiting name and the order is kept.
    for (auto& slot : mFadeList) {
        if (slot.empty()) {
            slot = clipName;
            return;
        }
    }
    // With all 5 slots taken, firstNew is 5, the list grows to 10 and the name lands in slot 5.
    const std::size_t firstNew = mFadeList.size();
    mFadeList.resize(std::max<std::size_t>(kFadeSlots, firstNew * 2));
    mFadeList[firstNew] = clipName;
}

// Leaves animPlayState at PLAYING, so Update notices the stopped clip, calls onAnimEnd and moves
// on to a queued clip.
void AnimParticleController::Stop() {
    if (engine::Animation* animation = anime.Get()) {
        animation->Stop();
    }
}

void AnimParticleController::ClearFadeList() {
    for (auto& slot : mFadeList) {
        slot.clear();
    }
    mFadeIndex = 0;
}

void AnimParticleController::Reset() {
    onAnimEnd = nullptr;
    mClipPair.reset();
    mOldClipPair.reset();
    m_speed = 1.0f;
    // At STOP, Update returns before its end branch, so a body clip that is still running ends
    // without a report.
    animPlayState = PlayState::STOP;
    ClearFadeList();
}

void AnimParticleController::UpdateSpeed(float spd) {
    m_speed = spd;
    if (engine::AnimationState* state = CurrentState()) {
        state->speed = spd;
    }
    // Copies: a pair's effect may call back into this controller.
    if (auto current = mClipPair) {
        current->UpdateSpeed(m_speed);
    }
    if (auto old = mOldClipPair) {
        old->UpdateSpeed(m_speed);
    }
}

void AnimParticleController::SetAudioMode(int mode) {
    // Any value other than 0 counts as Normal.
    m_audioMode = mode == 0 ? AudioModeEnum::Mute : AudioModeEnum::Normal;
}

void AnimParticleController::Update() {
    if (auto current = mClipPair) {
        current->Update(engine::Time::deltaTime * m_speed);
    }
    if (animPlayState != PlayState::PLAYING) {
        return;
    }
    engine::Animation* animation = anime.Get();
    if (CurrentState() && animation && animation->IsPlaying(_stateName)) {
        return;
    }
    // Set before the callback, so that a clip started inside it keeps its PLAYING state.
    animPlayState = PlayState::STOP;
    if (onAnimEnd) {
        // A copy: the callback may replace or clear it.
        AnimationDelegate callback = onAnimEnd;
        callback();
    }
    // With A and B queued, the first end plays slot 0, the second plays slot 1, and the third
    // finds slot 2 empty and clears the list, so the next queued name starts at slot 0 again.
    if (mFadeIndex < static_cast<int>(mFadeList.size()) && !mFadeList[mFadeIndex].empty()) {
        std::string next = mFadeList[mFadeIndex];
        Restart(next, true);
        ++mFadeIndex;
    } else {
        ClearFadeList();
    }
}

// ---- bones -------------------------------------------------------------------

engine::Transform* AnimParticleController::GetBoneTransform(int enumNum) const {
    return GetBoneTransform(ParticleController::BoneName(enumNum));
}

engine::Transform* AnimParticleController::GetBoneTransform(
    ParticleController::Bone enumName) const {
    return GetBoneTransform(static_cast<int>(enumName));
}

engine::Transform* AnimParticleController::GetBoneTransform(const std::string& enumName) const {
    for (const auto& entry : bones) {
        // Slots that were never filled give null and are skipped.
        engine::Transform* transform = entry.Get();
        if (transform && transform->GetSceneObject()->Name() == enumName) {
            return transform;
        }
    }
    return nullptr;
}

}  // namespace orv
