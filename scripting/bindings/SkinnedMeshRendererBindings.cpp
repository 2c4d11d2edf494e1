/*
 * Exposes the renderer that deforms a mesh by its bones, and lets scripts copy its current pose
 * into a mesh of their own.
 */
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindSkinnedMeshRenderer(bind::Registry& registry) {
    using engine::SkinnedMeshRenderer;
    // sharedMesh is written through a setter, while rootBone and updateWhenOffscreen are plain
    // fields.
    registry.Class<SkinnedMeshRenderer>("SkinnedMeshRenderer", "Draws a mesh deformed by bones.")
        .Property("sharedMesh", &SkinnedMeshRenderer::sharedMesh,
                  &SkinnedMeshRenderer::SetSharedMesh, "The mesh it deforms.")
        .Property("rootBone", &SkinnedMeshRenderer::rootBone, "The bone the bounds follow.")
        .Property("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen,
                  "Deforms even when no camera sees it.")
        .Method(
            "BakeMesh",
            [](const SkinnedMeshRenderer& r, engine::Mesh* mesh) {
                // BakeMesh takes a reference, so a nil mesh has to be stopped here; the call then
                // does nothing and raises no error.
                if (mesh) {
                    // The script supplies the target mesh and can pass the same one again.
                    r.BakeMesh(*mesh);
                }
            },
            "Copies the current pose into the mesh.");
}

}  // namespace orv
