#pragma once
// One handle on a whole visual effect (particle systems and small legacy
// animations under one root): restart it now or after a delay, pause,
// resume, stop, run it at a speed, fade it out ("_SystemAlpha" in
// per-renderer property blocks, never below 0.05), follow a bone of the
// character that plays it, pick a quality level ("full", "high", "low"
// children), and start and stop its sounds through its AudioController.
// Speeds reach the renderers as "_Timescale". The after-update step
// (LateUpdate, also callable by the scripts) runs the fade, the delayed
// start and the bone following. Main thread only.

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Material.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace orv {

class ParticleController : public engine::Behaviour {
    ORV_TYPE(ParticleController, engine::Behaviour)
public:
    // Attachment bones; the names are matched against object names.
    enum class Bone {
        None = 0,
        Root = 1,
        Chest = 2,
        LeftHand = 3,
        RightHand = 4,
        Foot = 5,
        Weapon = 6,
        LeftWeapon = 7,
        RightWeapon = 8,
        LeftEye = 9,
        RightEye = 10,
        Head = 11,
    };
    enum class RotationEnum { FollowBone = 0, FollowRoot = 1, None = 2 };
    // Where a permanent display effect shows.
    enum class DisplayMode { Display = 0, Battle = 1, Both = 2, None = 3 };

    static constexpr float kMinFadeAlpha = 0.05f;
    static constexpr float kSpeedEpsilon = 0.01f;
    static constexpr const char* SystemAlpha = "_SystemAlpha";
    static constexpr const char* Timescale = "_Timescale";

    // The bone's name ("Head"); a value outside the set is its decimal text.
    static std::string BoneName(int value);

    ParticleController() = default;
    // A copy keeps the authored fields (redirected into the copied tree);
    // the collected renderers, the fade and a pending start are its own.
    ParticleController(const ParticleController& other);

    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    std::vector<engine::Ref<engine::Animation>> animations;
    Bone attachBone = Bone::None;
    // Used when attachBone is None.
    std::string extraBone;
    bool followRotation = false;
    RotationEnum rotationEnum = RotationEnum::FollowBone;
    bool followPosition = false;
    DisplayMode displayMode = DisplayMode::None;
    // Clip names during which a display effect hides.
    std::vector<std::string> hideInActions;
    engine::Ref<engine::Transform> bone;
    // The rotation kept when the effect does not follow one.
    engine::Quaternion euler = engine::Quaternion::identity;
    // The position kept when the effect does not follow the bone's.
    engine::Vector3 position;
    // Seconds between Restart and the particles' start.
    float delayTime = 0.0f;

    // Starts now, or after delayTime; restarts the effect's sounds at once.
    void Restart();
    // Resumes at the speed it had before Pause.
    void Play();
    void Pause();
    // Stops and clears; a pending delayed start is cancelled.
    void Stop();
    // Restarts every particle system and animation at the current speed.
    void PlayParticle();
    // Resets the fade, shows the projectile parts, enables the script
    // event component and re-anchors on the bone.
    void InitState();
    // Changes below 0.01 are ignored.
    void UpdateSpeed(float value);
    void SetSystemAlpha(float alpha);
    // Fades linearly from 1 to 0.05 over `time` seconds of effect time.
    void FadeOut(float time);
    // Finds the bone to follow under boneParent (through its character
    // controller first, then by name).
    void AttachOnBone(engine::Transform* boneParent);
    // The kept rotation from Euler angles in degrees.
    void Eluer(float x, float y, float z);
    // "full", "high", "low" or "no"; needs a "low" child.
    void SetQuality(const std::string& quality);
    void PlayAudio();
    void StopAudio();
    // The after-update step: fade, delayed start, bone following.
    void LateUpdate() override;

    // State for the scripts' inspection and tests.
    float Speed() const { return mSpeed; }
    float LastSpeed() const { return lastSpeed; }
    float DuringTime() const { return mDuringTime; }
    float FadeTimer() const { return mFadeTimer; }
    const std::vector<engine::Ref<engine::ParticleSystemRenderer>>& Psrs() const { return psrs; }
    const std::vector<engine::Ref<engine::MeshRenderer>>& Mrs() const { return mrs; }
    // The property blocks of Psrs() and Mrs(), same indices.
    const std::vector<engine::MaterialPropertyBlock>& Props1() const { return props1; }
    const std::vector<engine::MaterialPropertyBlock>& Props2() const { return props2; }

protected:
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void CollectRenderers();
    // Sets the value in every block and applies it to its renderer.
    void SetOnBlocks(const char* key, float value);
    engine::AnimationState* DefaultState(engine::Animation& animation) const;
    void FindQualityChildren();

    float mSpeed = 1.0f;
    float lastSpeed = 1.0f;
    float mDuringTime = -1.0f;
    engine::Ref<engine::Transform> tFull, tHigh, tLow;
    float mFadeTimer = -1.0f;
    float mFadeOut = 1.0f;
    std::vector<engine::Ref<engine::Material>> mMats;
    bool _collected = false;
    std::vector<engine::Ref<engine::ParticleSystemRenderer>> psrs;
    std::vector<engine::Ref<engine::MeshRenderer>> mrs;
    std::vector<engine::MaterialPropertyBlock> props1;
    std::vector<engine::MaterialPropertyBlock> props2;
};

}  // namespace orv
