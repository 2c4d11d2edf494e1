/*
 * mesh() clones the shared mesh once and points _shared at the clone, so later reads return that
 * same clone until another mesh is set.
 */
#include "engine/render/MeshFilter.h"

namespace orv::engine {

Mesh* MeshFilter::mesh() {
    Mesh* shared = _shared.Get();
    if (shared && _instance.get() != shared) {
        _instance = std::make_shared<Mesh>(*shared);
        _instance->SetName(shared->Name() + " Instance");
        _shared = _instance.get();
    }
    return _shared.Get();
}

}  // namespace orv::engine
