/*
 * Drives a group of particle systems and animations as one effect and keeps its transform on a
 * followed bone. Restart starts it at once or arms mDuringTime, which LateUpdate counts down
 * before running InitState and PlayParticle. The bone should be set, by AttachOnBone or the
 * template, before the start, because InitState captures the bone's pose for the modes that do not
 * follow it. Speed lives in mSpeed, with lastSpeed as the value Play returns to. Alpha and time
 * scale reach the renderers through property blocks gathered on the first InitState.
 */
#include "effects/ParticleController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "effects/AnimParticleController.h"
#include "effects/AudioController.h"
#include "effects/ParticleEventHook.h"
#include "effects/ParticleProjectileFadeOut.h"
#include "engine/Time.h"
#include "engine/scene/SceneObject.h"

namespace orv {

using engine::Animation;
using engine::ParticleSystem;
using engine::Transform;

// The value indexes the table, so its order has to match the Bone enum. The names are also what
// AttachOnBone searches for in the hierarchy: 3 gives "LeftHand". A number outside the table, such
// as 12, comes back as the text "12".
std::string ParticleController::BoneName(int value) {
    static constexpr std::array<const char*, 12> kNames = {
        "None",   "Root",       "Chest",       "LeftHand", "RightHand", "Foot",
        "Weapon", "LeftWeapon", "RightWeapon", "LeftEye",  "RightEye",  "Head"};
    if (value >= 0 && value < static_cast<int>(kNames.size())) {
        return kNames[static_cast<std::size_t>(value)];
    }
    return std::to_string(value);
}

// Copies the authored fields, the speeds and the quality children. The countdown, the fade and the
// gathered renderers with their blocks are left out; with the source's renderers, the copy would
// write its alpha to the wrong object.
ParticleController::ParticleController(const ParticleController& other)
    : Behaviour(other),
      particles(other.particles),
      animations(other.animations),
      attachBone(other.attachBone),
      extraBone(other.extraBone),
      followRotation(other.followRotation),
      rotationEnum(other.rotationEnum),
      followPosition(other.followPosition),
      displayMode(other.displayMode),
      hideInActions(other.hideInActions),
      bone(other.bone),
      euler(other.euler),
      position(other.position),
      delayTime(other.delayTime),
      mSpeed(other.mSpeed),
      lastSpeed(other.lastSpeed),
      tFull(other.tFull),
      tHigh(other.tHigh),
      tLow(other.tLow) {}

// After copying, these references still point at the source's objects. Remapping moves them to the
// clone's counterparts, without which playing the clone would drive the original's systems.
void ParticleController::RemapReferences(const engine::CloneMap& map) {
    for (auto& system : particles) {
        system = map.Remap(system);
    }
    for (auto& animation : animations) {
        animation = map.Remap(animation);
    }
    bone = map.Remap(bone);
    tFull = map.Remap(tFull);
    tHigh = map.Remap(tHigh);
    tLow = map.Remap(tLow);
}

// Returns null for an animation without clips; callers skip it.
engine::AnimationState* ParticleController::DefaultState(Animation& animation) const {
    // The first clip added is the component's default clip.
    const auto& states = animation.States();
    return states.empty() ? nullptr : animation.GetState(states.front().name());
}

void ParticleController::Restart() {
    if (delayTime > 0.0f) {
        mDuringTime = delayTime;
    } else {
        InitState();
        PlayParticle();
    }
    // Outside the branch on purpose of order: sound restarts right away even when delayTime holds
    // back the particles and animations.
    PlayAudio();
}

// Appends to the lists without clearing them, so InitState guards it with _collected; a second run
// would enter the same renderers twice.
void ParticleController::CollectRenderers() {
    for (const auto& entry : particles) {
        ParticleSystem* system = entry.Get();
        if (!system) {
            continue;
        }
        engine::SceneObject* object = system->GetSceneObject();
        if (auto* renderer = object->GetComponent<engine::ParticleSystemRenderer>()) {
            psrs.push_back(renderer);
            if (engine::Material* material = renderer->sharedMaterial()) {
                mMats.push_back(material);
            }
            if (engine::Material* trail = renderer->trailMaterial()) {
                mMats.push_back(trail);
            }
        }
        for (engine::MeshRenderer* renderer :
             object->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            mrs.push_back(renderer);
            for (engine::Material* material : renderer->sharedMaterials()) {
                if (material) {
                    mMats.push_back(material);
                }
            }
        }
    }
    // Entry i of a block list belongs to entry i of its renderer list. Starting from the
    // renderer's current block keeps the properties already in it when SetOnBlocks writes the
    // block back.
    props1.assign(psrs.size(), {});
    for (std::size_t i = 0; i < psrs.size(); ++i) {
        psrs[i]->GetPropertyBlock(props1[i]);
    }
    props2.assign(mrs.size(), {});
    for (std::size_t i = 0; i < mrs.size(); ++i) {
        mrs[i]->GetPropertyBlock(props2[i]);
    }
    _collected = true;
}

// The blocks are kept between calls, so setting the alpha does not drop the time scale set
// earlier. A destroyed renderer is skipped but keeps its slot, which keeps the indices aligned.
// Before the first InitState the lists are empty and nothing happens.
void ParticleController::SetOnBlocks(const char* key, float value) {
    for (std::size_t i = 0; i < psrs.size(); ++i) {
        if (engine::ParticleSystemRenderer* renderer = psrs[i].Get()) {
            props1[i].SetFloat(key, value);
            renderer->SetPropertyBlock(props1[i]);
        }
    }
    for (std::size_t i = 0; i < mrs.size(); ++i) {
        if (engine::MeshRenderer* renderer = mrs[i].Get()) {
            props2[i].SetFloat(key, value);
            renderer->SetPropertyBlock(props2[i]);
        }
    }
}

void ParticleController::InitState() {
    // Cancels a running fade; otherwise LateUpdate would lower the alpha again right after it is
    // reset to 1 below.
    mFadeTimer = -1.0f;
    if (!_collected) {
        CollectRenderers();
    }
    SetOnBlocks(SystemAlpha, 1.0f);
    engine::SceneObject* object = GetSceneObject();
    if (auto* fade = object->GetComponent<ParticleProjectileFadeOut>()) {
        fade->SetActiveImmediate(true);
    }
    if (auto* events = object->GetComponent<ParticleEventHook>()) {
        events->SetEnabled(true);
    }
    Transform* followed = bone.Get();
    if (!followed) {
        return;
    }
    Transform* self = object->GetTransform();
    self->SetPosition(followed->Position());
    // Picks the rotation to hold. LateUpdate applies euler when rotation is not followed, so the
    // value captured here is the one the effect keeps.
    switch (rotationEnum) {
        case RotationEnum::None:
            euler = self->Rotation();
            break;
        case RotationEnum::FollowRoot:
            euler = self->Parent() ? self->Parent()->Rotation() : engine::Quaternion::identity;
            break;
        case RotationEnum::FollowBone:
            euler = followed->Rotation();
            break;
    }
    // With followPosition off, the effect stays at this point: a bone at (1, 2, 0) now leaves it
    // there even after the bone moves on.
    position = followed->Position();
    self->SetRotation(euler);
}

void ParticleController::PlayParticle() {
    for (const auto& entry : particles) {
        if (ParticleSystem* system = entry.Get()) {
            // Stopping first makes a system that is still running start over instead of carrying
            // on.
            system->Stop(true, true);
            system->Play();
            system->simulationSpeed = mSpeed;
        }
    }
    for (const auto& entry : animations) {
        Animation* animation = entry.Get();
        engine::AnimationState* state = animation ? DefaultState(*animation) : nullptr;
        if (!state) {
            continue;
        }
        // The name is copied and the state looked up again after Play, so nothing depends on the
        // state pointer surviving Stop and Play.
        const std::string name = state->name();
        if (animation->isPlaying()) {
            animation->Stop();
        }
        animation->Play(name);
        if (engine::AnimationState* playing = animation->GetState(name)) {
            // Needed for a replay, as Stop leaves the state near its end at 0.99.
            playing->SetNormalizedTime(0.0f);
            playing->speed = mSpeed;
        }
    }
}

// Resumes after Pause. At speed 1.5, Pause stores 1.5 in lastSpeed and sets mSpeed to 0, and this
// call brings 1.5 back.
void ParticleController::Play() {
    mSpeed = lastSpeed;
    for (const auto& entry : particles) {
        if (ParticleSystem* system = entry.Get()) {
            // While a delayed start is pending, the systems get their speed but are not played;
            // LateUpdate starts them when the countdown ends.
            if (mDuringTime <= 0.0f) {
                system->Play();
            }
            system->simulationSpeed = mSpeed;
        }
    }
    for (const auto& entry : animations) {
        if (Animation* animation = entry.Get()) {
            if (engine::AnimationState* state = DefaultState(*animation)) {
                state->speed = mSpeed;
            }
        }
    }
}

void ParticleController::Pause() {
    lastSpeed = mSpeed;
    // Zero speed also holds LateUpdate's fade and start countdown where they are.
    mSpeed = 0.0f;
    for (const auto& entry : particles) {
        if (ParticleSystem* system = entry.Get()) {
            system->Pause();
        }
    }
    for (const auto& entry : animations) {
        if (Animation* animation = entry.Get()) {
            if (engine::AnimationState* state = DefaultState(*animation)) {
                state->speed = 0.0f;
            }
        }
    }
    StopAudio();
}

void ParticleController::Stop() {
    StopAudio();
    for (const auto& entry : particles) {
        if (ParticleSystem* system = entry.Get()) {
            system->Stop(true, true);
        }
    }
    for (const auto& entry : animations) {
        if (Animation* animation = entry.Get()) {
            if (engine::AnimationState* state = DefaultState(*animation)) {
                // The last frame, not rewound.
                state->SetNormalizedTime(0.99f);
            }
        }
    }
    // Cancels a pending delayed start, which LateUpdate would otherwise still carry out after the
    // stop.
    mDuringTime = -1.0f;
}

void ParticleController::UpdateSpeed(float value) {
    if (std::fabs(value - mSpeed) < kSpeedEpsilon) {
        return;
    }
    // Both are set because Play copies lastSpeed into mSpeed; an old lastSpeed would undo the
    // change on the next Play.
    mSpeed = lastSpeed = value;
    for (const auto& entry : particles) {
        if (ParticleSystem* system = entry.Get()) {
            system->simulationSpeed = value;
        }
    }
    SetOnBlocks(Timescale, value);
    if (auto* events = GetSceneObject()->GetComponent<ParticleEventHook>()) {
        events->UpdateSpeed(value);
    }
    for (const auto& entry : animations) {
        if (Animation* animation = entry.Get()) {
            if (engine::AnimationState* state = DefaultState(*animation)) {
                state->speed = value;
            }
        }
    }
}

void ParticleController::SetSystemAlpha(float alpha) {
    SetOnBlocks(SystemAlpha, alpha);
}

// Keeps the full length beside the remaining time so LateUpdate can form their ratio. A time of
// zero or less starts no fade and leaves the alpha unchanged.
void ParticleController::FadeOut(float time) {
    mFadeTimer = mFadeOut = time;
}

void ParticleController::AttachOnBone(Transform* boneParent) {
    if (!boneParent) {
        return;
    }
    if (auto* apc = boneParent->GetSceneObject()->GetComponent<AnimParticleController>()) {
        // The enum value wins; extraBone is consulted when attachBone is None.
        if (attachBone != Bone::None) {
            bone = apc->GetBoneTransform(attachBone);
        } else if (!extraBone.empty()) {
            bone = apc->GetBoneTransform(extraBone);
        }
    }
    // Also true for a bone set earlier, for example by the template, when no controller lookup was
    // made above; that bone is kept.
    if (bone) {
        return;
    }
    // The parent itself stands in for None and Root, including the case where extraBone was not
    // found.
    if (attachBone == Bone::None || attachBone == Bone::Root) {
        bone = boneParent;
        return;
    }
    // Last resort, a search by object name under the parent. The first match wins; with no match
    // the bone stays empty and LateUpdate leaves the transform alone.
    const std::string name = BoneName(static_cast<int>(attachBone));
    for (Transform* candidate :
         boneParent->GetSceneObject()->GetComponentsInChildren<Transform>(false)) {
        if (candidate->GetSceneObject()->Name() == name) {
            bone = candidate;
            return;
        }
    }
}

// Takes effect in LateUpdate while rotation is not followed, and lasts until InitState captures a
// new rotation from a set bone.
void ParticleController::Eluer(float x, float y, float z) {
    euler = engine::Quaternion::Euler(x, y, z);
}

void ParticleController::FindQualityChildren() {
    Transform* self = GetSceneObject()->GetTransform();
    // Looks at direct children; a "low" deeper in the hierarchy is not found.
    auto child = [self](const char* name) -> Transform* {
        for (int i = 0; i < self->ChildCount(); ++i) {
            Transform* candidate = self->GetChild(i);
            if (candidate->GetSceneObject()->Name() == name) {
                return candidate;
            }
        }
        return nullptr;
    };
    tFull = child("full");
    tHigh = child("high");
    tLow = child("low");
}

void ParticleController::SetQuality(const std::string& quality) {
    // The "low" child marks an effect as having quality levels. Without it the call changes
    // nothing, even if "full" or "high" exist.
    if (!tLow) {
        FindQualityChildren();
        if (!tLow) {
            return;
        }
    }
    bool full = false, high = false, low = false;
    // Levels add up: "high" shows the high and low children and hides full, while "no" hides all
    // three. An unknown word returns before anything is switched.
    if (quality == "full") {
        full = high = low = true;
    } else if (quality == "high") {
        high = low = true;
    } else if (quality == "low") {
        low = true;
    } else if (quality != "no") {
        return;
    }
    auto set = [](const engine::Ref<Transform>& t, bool on) {
        if (Transform* transform = t.Get()) {
            transform->GetSceneObject()->SetActive(on);
        }
    };
    set(tFull, full);
    set(tHigh, high);
    set(tLow, low);
    // Replaces the authored lists with what is found in the effect's hierarchy, so later play,
    // stop and speed calls act on these.
    engine::SceneObject* object = GetSceneObject();
    auto systems = object->GetComponentsInChildren<ParticleSystem>(true);
    particles.assign(systems.begin(), systems.end());
    auto clips = object->GetComponentsInChildren<Animation>(true);
    animations.assign(clips.begin(), clips.end());
}

void ParticleController::PlayAudio() {
    if (auto* audio = GetSceneObject()->GetComponent<AudioController>()) {
        audio->Stop();
        audio->Restart();
    }
}

void ParticleController::StopAudio() {
    if (auto* audio = GetSceneObject()->GetComponent<AudioController>()) {
        audio->Stop();
    }
}

void ParticleController::LateUpdate() {
    if (mFadeTimer <= 0.0f) {
        mFadeTimer = -1.0f;
    } else {
        // The alpha is set before the timer drops, so a fade begins at 1. After 0.5 of a 2 second
        // fade has been counted it is 1.5 / 2 = 0.75. The floor is kMinFadeAlpha. The end of a
        // fade does not stop the effect; its last alpha stays until something sets a new one.
        SetSystemAlpha(std::max(kMinFadeAlpha, mFadeTimer / mFadeOut));
        mFadeTimer -= engine::Time::deltaTime * mSpeed;
    }
    // Counted in scaled time: a delay of 0.5 at speed 2 with 0.1 second frames goes 0.5, 0.3, 0.1,
    // -0.1 and starts on the third frame.
    if (delayTime > 0.0f && mDuringTime > 0.0f && mSpeed > 0.0f) {
        mDuringTime -= engine::Time::deltaTime * mSpeed;
        if (mDuringTime > 0.0f) {
            return;  // no bone following while waiting
        }
        // Marks the countdown as finished, so this branch is not entered again until Restart arms
        // it and Play may start the systems directly.
        mDuringTime = -1.0f;
        InitState();
        PlayParticle();
    }
    Transform* followed = bone.Get();
    if (!followed) {
        return;
    }
    Transform* self = GetSceneObject()->GetTransform();
    // With followRotation set but rotationEnum at None, the last branch applies and the effect
    // holds euler.
    if (followRotation && rotationEnum == RotationEnum::FollowBone) {
        self->SetRotation(followed->Rotation());
    } else if (followRotation && rotationEnum == RotationEnum::FollowRoot) {
        self->SetRotation(self->Parent() ? self->Parent()->Rotation()
                                         : engine::Quaternion::identity);
    } else {
        self->SetRotation(euler);
    }
    self->SetPosition(followPosition ? followed->Position() : position);
    // The test uses the squared length: a uniform scale of 0.1 gives 0.03 and is copied, while 0.5
    // gives 0.75 and the effect is set to scale one, not 0.5.
    const engine::Vector3 boneScale = followed->LocalScale();
    // A bone shrunk to hide its part hides the effect too.
    self->SetLocalScale(boneScale.sqrMagnitude() < 0.1f ? boneScale : engine::Vector3::one);
}

}  // namespace orv
