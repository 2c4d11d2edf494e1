/*
 * Swaps the mesh of a skinned renderer among the entries of lodList. SetMesh moves mIndex only
 * after the range, mesh and renderer checks pass, so a refused level leaves both the index and the
 * shown mesh as they were.
 */
#include "render/scene/MeshLod.h"

#include "engine/assets/ComponentFields.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace orv::render {

void MeshLod::SetMesh(int quality) {
    if (quality < 0 || quality >= static_cast<int>(lodList.size())) {
        return;
    }
    engine::Mesh* mesh = lodList[static_cast<std::size_t>(quality)].Get();
    auto* renderer = GetComponent<engine::SkinnedMeshRenderer>();
    if (!mesh || !renderer) {
        return;
    }
    mIndex = quality;
    renderer->SetSharedMesh(mesh);
}

void MeshLod::SetMeshAuto() {
    // Wrapping around an empty list would divide by zero.
    if (lodList.empty()) {
        return;
    }
    // With three levels, mIndex 2 gives 3 % 3 = 0, the first level again.
    SetMesh((mIndex + 1) % static_cast<int>(lodList.size()));
}

void MeshLod::DeclareFields() {
    engine::ComponentFields::Declare("lodList", &MeshLod::lodList);
    engine::ComponentFields::Declare("mIndex", &MeshLod::mIndex);
}

}  // namespace orv::render
