/*
 * Carries a clip's target name, slot index and material into a behaviour, which finds the renderer
 * and swaps the slot when the clip starts. An empty name, or a missing root, child or renderer,
 * ends it without a change.
 */
#include "render/clips/MaterialChangePlayable.h"

#include "engine/assets/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "render/clips/CameraChild.h"
#include "util/ExtFamily.h"

namespace orv::render {

void MaterialChangeBehaviour::OnBehaviourPlay() {
    if (templateName.empty() || !root) {
        return;
    }
    engine::Transform* model = ext::NodeByName(root->GetTransform(), templateName);
    auto* renderer =
        model ? model->GetSceneObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>()
              : nullptr;
    if (!renderer) {
        return;
    }
    std::vector<engine::Material*> materials = renderer->sharedMaterials();
    // With three materials, only 0, 1 and 2 pass.
    if (materialIndex < 0 || static_cast<std::size_t>(materialIndex) >= materials.size()) {
        return;
    }
    // The edit is made in a local list, so it takes effect through SetSharedMaterials; an unset
    // mat puts null in the slot.
    materials[static_cast<std::size_t>(materialIndex)] = mat.Get();
    renderer->SetSharedMaterials(materials);
}

std::unique_ptr<engine::PlayableBehaviour> MaterialChangePlayableAsset::CreatePlayable(
    engine::SceneObject* owner) const {
    auto behaviour = std::make_unique<MaterialChangeBehaviour>();
    behaviour->root = owner;
    behaviour->templateName = templateName;
    behaviour->materialIndex = materialIndex;
    behaviour->mat = mat;
    return behaviour;
}

}  // namespace orv::render
