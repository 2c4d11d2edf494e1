// Material values on the character's skinned meshes, through one property
// block per renderer so that no material is copied per character.

#include "effects/AnimParticleController.h"
#include "engine/scene/SceneObject.h"

namespace orv {

void AnimParticleController::SetMaterialPropertyBlocks() {
    if (_blocksCollected) {
        return;
    }
    // The three tables filled from this list run in parallel: index i is the same renderer in
    // each, so they must be filled and cleared together.
    auto renderers = GetSceneObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(false);
    mMeshRenderers.assign(renderers.begin(), renderers.end());
    mBlocks.assign(renderers.size(), {});
    mColors.assign(renderers.size(), engine::Color(0, 0, 0, 0));
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        // Starts from the values the renderer already has, so that handing the block back later
        // keeps them.
        renderers[i]->GetPropertyBlock(mBlocks[i]);
        renderers[i]->receiveShadows = false;
        renderers[i]->shadowCastingMode = engine::ShadowCastingMode::Off;
    }
    // Also set when no renderer was found; later calls then return at once.
    _blocksCollected = true;
}

// One destroyed renderer drops all the tables. A caller must leave its loop on true, because the
// lists it walks are now empty.
bool AnimParticleController::DropIfDestroyed(std::size_t index) {
    if (mMeshRenderers[index]) {
        return false;
    }
    // A later SetMaterialPropertyBlocks collects them again.
    mMeshRenderers.clear();
    mBlocks.clear();
    mColors.clear();
    _blocksCollected = false;
    return true;
}

// Blocks keep earlier keys, so setting one value preserves the others. If renderer 2 of 4 is
// destroyed, 0 and 1 already have the new value, while 2 and 3 do not. The template is defined
// here, so its callers belong in this source file.
template <class F>
void AnimParticleController::SetOnBlocks(F set) {
    if (!_blocksCollected) {
        return;
    }
    for (std::size_t i = 0; i < mMeshRenderers.size(); ++i) {
        if (DropIfDestroyed(i)) {
            return;
        }
        set(i, mBlocks[i]);
        mMeshRenderers[i]->SetPropertyBlock(mBlocks[i]);
    }
}

void AnimParticleController::SetMaterialFloat(const std::string& key, float val) {
    SetOnBlocks(
        [&](std::size_t, engine::MaterialPropertyBlock& block) { block.SetFloat(key, val); });
}

void AnimParticleController::SetMaterialColor(const std::string& key,
                                              std::optional<engine::Color> color) {
    SetOnBlocks([&](std::size_t i, engine::MaterialPropertyBlock& block) {
        block.SetColor(key, color ? *color : mColors[i]);
    });
}

void AnimParticleController::SetMaterialVector4(const std::string& key, const engine::Vector4& v4) {
    SetOnBlocks(
        [&](std::size_t, engine::MaterialPropertyBlock& block) { block.SetVector(key, v4); });
}

void AnimParticleController::SetMaterialInt(const std::string& key, int number) {
    if (!_blocksCollected) {
        return;
    }
    for (std::size_t i = 0; i < mMeshRenderers.size(); ++i) {
        if (DropIfDestroyed(i)) {
            return;
        }
        for (engine::Material* material : mMeshRenderers[i]->materials()) {
            if (material) {
                material->SetInt(key, number);
            }
        }
    }
}

}  // namespace orv
