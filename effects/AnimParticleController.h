#pragma once
// The performer on a battle character's root: a request to play a named
// clip starts the body clip on the character's animation component and,
// after their own delays, the side effects the clip's record carries
// (particle effects, extra clips blended on top, sounds). One playback
// speed scales the clips, the effects and every delay. It also keeps the
// character's permanent display effects by a display mode, queues
// follow-up clips, tells the scripts when a clip ends (onAnimEnd), finds
// named bones for effects, and sets material values on the character's
// skinned meshes through per-renderer property blocks.
//
// At most two records are live: the current one, whose pairs advance and
// start, and the previous one, whose started effects run on until the next
// record is started. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/ClipParticlePair.h"
#include "effects/ParticleController.h"
#include "effects/PlayState.h"
#include "engine/anim/Animation.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace orv {

using AnimationDelegate = std::function<void()>;

class AnimParticleController : public engine::Behaviour {
    ORV_TYPE(AnimParticleController, engine::Behaviour)
public:
    enum class AudioModeEnum { Mute = 0, Normal = 1 };

    static constexpr int kBoneSlots = 10;
    static constexpr int kFadeSlots = 5;

    AnimParticleController();
    // A copy keeps the authored data (the speed and audio mode, copies of
    // the clip records, the bone and display lists, redirected into the
    // copied tree) and starts idle.
    AnimParticleController(const AnimParticleController& other);

    // Multiplies the volume of every clip sound.
    float audioVolumePercent = 1.0f;
    std::vector<std::shared_ptr<ClipParticlePair>> clips;
    // Index i is filled from DisplayPaths()[i] by LoadParticles.
    std::vector<engine::Ref<ParticleController>> displayParticles;
    engine::Ref<engine::Animation> anime;
    AnimationDelegate onAnimEnd;
    std::vector<engine::Ref<engine::Transform>> bones;

    // ---- clips -------------------------------------------------------------
    // Starts the body clip only (from its first frame when it is the
    // current record's clip again). An unknown name plays nothing and is
    // reported as ended in the next frame.
    void PlayAnim(const std::string& clipName);
    // Starts a record's side effects; `interupt` stops the current record's.
    void PlayClipPair(const std::shared_ptr<ClipParticlePair>& cpp, bool interupt);
    // PlayAnim and the first record of `clips` for that clip: the usual entry.
    void Restart(const std::string& clipName, bool interuptParticle);
    // Queues a clip to follow when the current one ends (ignored for a clip
    // the animation component does not have). The queue grows by doubling.
    void CrossFadeQueued(const std::string& clipName);
    // Stops the body animation; the next frame reports the end.
    void Stop();
    // Forgets the current performance (callback, records, speed, queue)
    // without stopping what plays.
    void Reset();
    void UpdateSpeed(float spd);
    PlayState GetPlayState() const { return animPlayState; }
    // The first record for that clip, or null.
    std::shared_ptr<ClipParticlePair> GetClipParticle(const std::string& name) const;

    // ---- audio -------------------------------------------------------------
    // 0 mutes the sounds of clips started from now on; 1 plays them.
    void SetAudioMode(int mode);
    AudioModeEnum AudioMode() const { return m_audioMode; }
    void SetAudioModeEnum(AudioModeEnum mode) { m_audioMode = mode; }

    // ---- effects (AnimParticleControllerEffects.cpp) -----------------------
    // Copies the effect templates (direct children of cloneNode, by name)
    // under particleNode (this object without one) for every particle pair
    // and display path, stopped and attached to their bones.
    void LoadParticles(engine::Transform* cloneNode, engine::SceneObject* particleNode);
    // Shows the display effects that belong to the mode (and are not hidden
    // by the current clip), stops and hides the others.
    void UpdateDisplayParticle(ParticleController::DisplayMode mode);
    // Re-attaches every display effect to its bone; the next mode plays all.
    void AttachDisplayParticle();

    // ---- bones -------------------------------------------------------------
    // The first entry of `bones` named after the bone (a value outside the
    // enumeration is its decimal text), or null.
    engine::Transform* GetBoneTransform(int enumNum) const;
    engine::Transform* GetBoneTransform(ParticleController::Bone enumName) const;
    engine::Transform* GetBoneTransform(const std::string& enumName) const;

    // ---- materials (AnimParticleControllerMaterials.cpp) -------------------
    // Collects the skinned mesh renderers below (active ones) once, with a
    // property block each, and switches their shadows off.
    void SetMaterialPropertyBlocks();
    void SetMaterialFloat(const std::string& key, float val);
    // Without a colour each renderer gets its entry of the colour table
    // (0, 0, 0, 0 unless filled).
    void SetMaterialColor(const std::string& key, std::optional<engine::Color> color = {});
    void SetMaterialVector4(const std::string& key, const engine::Vector4& v4);
    // On the renderers' own material copies, not through the blocks.
    void SetMaterialInt(const std::string& key, int number);

    // ---- properties --------------------------------------------------------
    int AnimIdx() const { return m_animIdx; }
    void SetAnimIdx(int value) { m_animIdx = value; }
    float Speed() const { return m_speed; }
    void SetSpeed(float value) { m_speed = value; }
    const std::vector<std::string>& DisplayPaths() const { return m_displayPaths; }
    void SetDisplayPaths(std::vector<std::string> paths) { m_displayPaths = std::move(paths); }

    // State for the scripts' inspection and tests.
    const std::shared_ptr<ClipParticlePair>& CurrentClipPair() const { return mClipPair; }
    const std::shared_ptr<ClipParticlePair>& OldClipPair() const { return mOldClipPair; }
    // The state of the clip started last, or null.
    engine::AnimationState* CurrentState() const;
    const std::vector<std::string>& FadeList() const { return mFadeList; }
    int FadeIndex() const { return mFadeIndex; }
    ParticleController::DisplayMode Mode() const { return mMode; }
    const std::vector<engine::Ref<engine::SkinnedMeshRenderer>>& MeshRenderers() const {
        return mMeshRenderers;
    }
    const std::vector<engine::MaterialPropertyBlock>& Blocks() const { return mBlocks; }

protected:
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    // Sets the block value on each renderer through `set`; drops the tables
    // and stops at a destroyed renderer.
    template <class F>
    void SetOnBlocks(F set);
    bool DropIfDestroyed(std::size_t index);
    void ClearFadeList();
    // The template child named `path`, or null (logged).
    engine::SceneObject* FindTemplate(engine::Transform* cloneNode, const std::string& path) const;

    std::vector<std::string> m_displayPaths;
    std::shared_ptr<ClipParticlePair> mClipPair;
    std::shared_ptr<ClipParticlePair> mOldClipPair;
    float m_speed = 1.0f;
    // The state of the clip started last, by name (the component's states
    // move when clips are added); empty for none.
    std::string _stateName;
    bool _hasState = false;
    PlayState animPlayState = PlayState::STOP;
    ParticleController::DisplayMode mMode = ParticleController::DisplayMode::None;
    std::vector<std::string> mFadeList;
    int mFadeIndex = 0;
    std::vector<engine::MaterialPropertyBlock> mBlocks;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> mMeshRenderers;
    std::vector<engine::Color> mColors;
    bool _blocksCollected = false;
    int m_animIdx = 0;
    AudioModeEnum m_audioMode = AudioModeEnum::Normal;
};

}  // namespace orv
