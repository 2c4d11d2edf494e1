#pragma once
// Makes the scene-lighting types known to assets: the SceneData decoder and
// ".scenedata" extension, and the template fields of EditorLightmapBehavior
// and MeshLod.
// Call once at start-up (the first scene and the packing tool do) before
// bundles that hold them are opened. Idempotent; main thread only.

#include "render/scene/LightmapBehaviour.h"
#include "render/scene/MeshLod.h"
#include "render/scene/SceneData.h"

namespace orv::render {

inline void RegisterSceneAssets() {
    SceneData::RegisterAsset();
    EditorLightmapBehavior::DeclareFields();
    MeshLod::DeclareFields();
}

}  // namespace orv::render
