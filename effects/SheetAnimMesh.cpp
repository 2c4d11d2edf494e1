/*
 * Plays baked clips by swapping the mesh of a MeshFilter. Init must run first: it finds the
 * filter, asks the registry for the model and sets the material. PlayAnim copies a clip's mesh
 * list into this component, and Update feeds scaled frame time to Advance, which moves the 1-based
 * stepIndex, applies the wrap mode at the end and calls ShowMesh.
 */
#include "effects/SheetAnimMesh.h"

#include <algorithm>
#include <cmath>

#include "effects/SheetAnimInfo.h"
#include "engine/Time.h"
#include "engine/math/Random.h"
#include "engine/render/BlobShadowProjector.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace orv {

// The filter and the notify callback are not copied, so a copy swaps no meshes until its own Init.
SheetAnimMesh::SheetAnimMesh(const SheetAnimMesh& other)
    : Behaviour(other),
      speed(other.speed),
      keyframeCount(other.keyframeCount),
      stepIndex(other.stepIndex),
      animLength(other.animLength),
      animTimer(other.animTimer),
      fixedAnimTimer(other.fixedAnimTimer),
      curAnimMesh(other.curAnimMesh),
      curAnim(other.curAnim),
      modelID(other.modelID),
      uniqueMaterial(other.uniqueMaterial),
      playMode(other.playMode),
      isPlaying(other.isPlaying),
      pause(other.pause) {}

void SheetAnimMesh::Init(std::uint8_t kind, std::uint8_t tier, std::uint8_t texNo,
                         engine::Material* mat) {
    uniqueMaterial = mat;
    // Kind 3 of tier 2 gives 3 + 20 - 10 = 13; in tier 1 the id equals the kind.
    modelID = static_cast<std::uint16_t>(kind + tier * 10 - 10);
    SheetAnimInfo& registry = SheetAnimInfo::Instance();
    if (!registry.ContainMesh(modelID)) {
        registry.CreateMesh(modelID);
    }
    engine::SceneObject* object = GetSceneObject();
    meshShower = object->GetOrAddComponent<engine::MeshFilter>();
    auto* renderer = object->GetOrAddComponent<engine::MeshRenderer>();
    renderer->SetCastShadows(false);
    renderer->receiveShadows = false;
    renderer->reflectionProbeUsage = engine::ReflectionProbeUsage::Off;
    renderer->lightProbeUsage = engine::LightProbeUsage::Off;
    // Null while the model is still loading. The material is then not set, and PlayAnim does not
    // set it later either.
    if (const AnimInfo* moving =
            registry.GetAnimInfo(modelID, static_cast<std::uint16_t>(ESheetMeshAnim::MOVING))) {
        engine::Material* material =
            uniqueMaterial
                ? uniqueMaterial.Get()
                : SheetAnimInfo::GetMaterial(static_cast<ESheetMeshTexKind>(texNo), kind);
        // One sub-mesh per baked mesh.
        renderer->SetSharedMaterials({material});
        keyframeCount = moving->keyframeCount;
        // A copy of the list, so the meshes stay alive when the registry is emptied.
        curAnimMesh = moving->animMesh;
        animLength = moving->animLength;
    }
    if (engine::Material* blob = SheetAnimInfo::GetBlobMaterial()) {
        auto* shadow = object->GetOrAddComponent<engine::BlobShadowProjector>();
        shadow->SetSharedMaterial(blob);
    }
    stepIndex = 1;
    ShowMesh(stepIndex);
    // A soldier with the MAX texture stays on the first mesh and does not play.
    if (texNo != static_cast<std::uint8_t>(ESheetMeshTexKind::MAX)) {
        PlayAnim(curAnim, ESAWrapMode::LOOP, true, false);
    } else {
        isPlaying = false;
    }
}

bool SheetAnimMesh::PlayAnim(ESheetMeshAnim eAnim, ESAWrapMode mode, bool bRandomStartPoint,
                             bool bForceReset) {
    // False here means that the clip simply goes on. A forced reset returns to step 1 whatever
    // bRandomStartPoint says.
    if (eAnim == curAnim && isPlaying && mode == playMode) {
        if (!bForceReset) {
            return false;
        }
        animTimer = 0.0f;
        stepIndex = 1;
        ShowMesh(stepIndex);
        return true;
    }
    const AnimInfo* info =
        SheetAnimInfo::Instance().GetAnimInfo(modelID, static_cast<std::uint16_t>(eAnim));
    // Leaves curAnim and the old mesh list untouched, so the last mesh stays visible.
    if (!info || info->keyframeCount <= 0) {
        isPlaying = false;
        return false;
    }
    keyframeCount = info->keyframeCount;
    curAnimMesh = info->animMesh;
    animLength = info->animLength;
    animTimer = 0.0f;
    // Keeps a random start in the first half of the clip: 121 samples give a bound of 60, while 3
    // give 1 and so a start at step 1.
    const int bound = static_cast<int>(static_cast<float>(keyframeCount) * 0.5f);
    stepIndex = bRandomStartPoint && bound > 1 ? engine::Random::Shared().Range(1, bound) : 1;
    // The random start shows from the next step on.
    ShowMesh(1);
    curAnim = eAnim;
    playMode = mode;
    isPlaying = true;
    return true;
}

void SheetAnimMesh::SampleAnimation(ESheetMeshAnim eAnim, float sampleTime) {
    PlayAnim(eAnim, ESAWrapMode::LOOP, false, false);
    // Stops Update from moving the pose on; Advance itself does not look at isPlaying, so the call
    // below still works.
    isPlaying = false;
    Advance(sampleTime);
}

void SheetAnimMesh::Update() {
    if (!isPlaying || pause) {
        return;
    }
    Advance(engine::Time::deltaTime * speed);
}

void SheetAnimMesh::Advance(float seconds) {
    if (keyframeCount <= 0) {
        isPlaying = false;
        return;
    }
    animTimer += seconds;
    if (!(animTimer >= TIMESTEP)) {
        return;
    }
    // A frame far longer than any clip wraps just the same: clamp what one
    // frame can count before it becomes an int.
    const float missed = std::min(std::floor((animTimer - TIMESTEP) * INVERSE_TIMESTEP), 1.0e6f);
    // With 2.5 steps of time gathered, a is 1, stepIndex moves by 2 and half a step stays in
    // animTimer for the next frame.
    const int a = static_cast<int>(missed);
    stepIndex += a + 1;
    if (stepIndex > keyframeCount) {
        switch (playMode) {
            case ESAWrapMode::DEFAULT: {
                // Saved because PlayAnim overwrites curAnim with IDLE.
                const ESheetMeshAnim finished = curAnim;
                PlayAnim(ESheetMeshAnim::IDLE, ESAWrapMode::LOOP, true, false);
                // Called after idle has started, so a clip chosen by the callback is not replaced
                // by idle. The callback may also stop playback, hence the test below.
                if (animNotify) {
                    animNotify(finished);
                }
                if (!isPlaying) {
                    return;
                }
                break;
            }
            case ESAWrapMode::ONCE:
                stepIndex = keyframeCount;
                ShowMesh(stepIndex);
                // Cleared before the callback, so that a clip started from inside it keeps
                // playing.
                isPlaying = false;
                if (animNotify) {
                    animNotify(curAnim);
                }
                return;
            case ESAWrapMode::LOOP:
            default:
                // The overshoot carries over: with 121 samples, step 123 becomes 2. After a very
                // long frame, step 300 becomes 179 and then 58; a remainder of 0 is raised to 1.
                stepIndex -= keyframeCount;
                if (stepIndex > keyframeCount) {
                    stepIndex = std::max(stepIndex % keyframeCount, 1);
                }
                break;
        }
    }
    animTimer -= static_cast<float>(a + 1) * TIMESTEP;
    fixedAnimTimer = animTimer;
    ShowMesh(stepIndex);
}

void SheetAnimMesh::ShowMesh(int index) {
    engine::MeshFilter* filter = meshShower.Get();
    // An index outside the list, or a filter that is gone, leaves the current mesh in place.
    if (!filter || index < 1 || index > static_cast<int>(curAnimMesh.size())) {
        return;
    }
    filter->SetSharedMesh(curAnimMesh[static_cast<std::size_t>(index - 1)].get());
}

engine::Mesh* SheetAnimMesh::CurrentMesh() const {
    engine::MeshFilter* filter = meshShower.Get();
    return filter ? filter->sharedMesh() : nullptr;
}

void SheetAnimMesh::OnDestroy() {
    curAnimMesh.clear();
    // The filter was given a plain pointer, so it is emptied too and does not keep a mesh whose
    // last owner may be gone.
    if (engine::MeshFilter* filter = meshShower.Get()) {
        filter->SetSharedMesh(nullptr);
    }
    animNotify = nullptr;
}

}  // namespace orv
