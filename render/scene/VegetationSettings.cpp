#include "render/scene/VegetationSettings.h"

#include "engine/scene/Transform.h"

namespace orv::render {

void VegetationSettings::Start() {
    _renderer = GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* renderer = _renderer.Get()) {
        renderer->GetPropertyBlock(_block);
    }
}

void VegetationSettings::LateUpdate() {
    engine::MeshRenderer* renderer = _renderer.Get();
    if (!renderer) {
        return;
    }
    // The pivot is all the block carries, so a turn or a scale that leaves
    // the position alone changes nothing worth writing.
    const engine::Vector3 position = GetTransform()->Position();
    if (_written && *_written == position) {
        return;
    }
    _written = position;
    _block.SetVector("_Pivot", engine::Vector4(position.x, position.y, position.z, 1.0f));
    renderer->SetPropertyBlock(_block);
    ++_writes;
}

}  // namespace orv::render
