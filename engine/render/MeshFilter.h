#pragma once
// Holds the mesh a mesh renderer on the same object draws.

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace orv::engine {

class MeshFilter final : public Component {
    ORV_TYPE(MeshFilter, Component)
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other) : Component(other), _shared(other._shared) {}

    Mesh* sharedMesh() const { return _shared.Get(); }
    void SetSharedMesh(Mesh* mesh) { _shared = mesh; }
    // This filter's own copy of the shared mesh, made on first read.
    Mesh* mesh();
    void SetMesh(Mesh* mesh) { SetSharedMesh(mesh); }

private:
    Ref<Mesh> _shared;
    std::shared_ptr<Mesh> _instance;
};

}  // namespace orv::engine
