#pragma once
// Level-of-detail meshes for a skinned character: SetMesh(quality) shows
// one of lodList on the object's skinned mesh renderer; SetMeshAuto cycles
// through them (a test of the levels). Main thread only.

#include <vector>

#include "engine/Object.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace orv::render {

class MeshLod final : public engine::Behaviour {
    ORV_TYPE(MeshLod, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Mesh>> lodList;
    int mIndex = 0;

    // Nothing unless quality indexes a mesh of lodList and the object has a
    // skinned mesh renderer.
    void SetMesh(int quality);
    // The next level, wrapping around; nothing for an empty list.
    void SetMeshAuto();

    // Templates set "lodList" (an array of mesh references) and "mIndex".
    static void DeclareFields();
};

}  // namespace orv::render
