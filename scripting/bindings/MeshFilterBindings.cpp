/*
 * Registers MeshFilter with two mesh properties, sharedMesh and mesh, whose writes go through
 * SetSharedMesh and SetMesh instead of straight into a member, so a new mesh must be assigned by
 * way of those setters.
 */
#include "engine/render/MeshFilter.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindMeshFilter(bind::Registry& registry) {
    using engine::MeshFilter;
    registry.Class<MeshFilter>("MeshFilter", "The mesh a mesh renderer on its object draws.")
        .Property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::SetSharedMesh,
                  "The mesh, shared with other filters.")
        .Property("mesh", &MeshFilter::mesh, &MeshFilter::SetMesh,
                  "Its own copy of the mesh (made on first read).");
}

}  // namespace orv
