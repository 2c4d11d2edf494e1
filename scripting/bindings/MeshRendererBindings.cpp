/*
 * Registers MeshRenderer as a class with no members of its own, which gives scripts the type by
 * name.
 */
#include "engine/render/MeshRenderer.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindMeshRenderer(bind::Registry& registry) {
    registry.Class<engine::MeshRenderer>("MeshRenderer",
                                         "Draws its object's MeshFilter mesh with its materials.");
}

}  // namespace orv
