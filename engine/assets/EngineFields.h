#pragma once
// The template fields of the engine's own components (meshes, renderers,
// skinned meshes, clip animation, blob shadows), declared once before the
// first template is built.
//
//   MeshFilter          "mesh": <asset ref>
//   Renderer            "materials": [<asset ref>, ...], "sortingOrder": n,
//                       "receiveShadows": b, "shadowCastingMode": 0..3
//   SkinnedMeshRenderer "mesh": <asset ref>, "bones": [{"ref": id}, ...],
//                       "rootBone": {"ref": id}
//   Animation           "clips": [<asset ref> or {"name": state, "clip": <asset ref>}, ...]
//                       (a bare reference plays under the clip asset's name)
//   BlobShadowProjector "size": x, "groundHeight": y

namespace orv::engine {

// Idempotent; main thread.
void DeclareEngineFields();

}  // namespace orv::engine
