#pragma once
// Feeds a vegetation shader the plant's pivot: after all updates, in every
// frame in which the object has moved, "_Pivot" = its world position (w = 1)
// in the mesh renderer's property block. Main thread only.

#include <optional>

#include "engine/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"

namespace orv::render {

class VegetationSettings final : public engine::Behaviour {
    ORV_TYPE(VegetationSettings, engine::Behaviour)
public:
    // Blocks written since it started (one per frame the object moved).
    int BlockWrites() const { return _writes; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::MeshRenderer> _renderer;
    engine::MaterialPropertyBlock _block;
    std::optional<engine::Vector3> _written;
    int _writes = 0;
};

}  // namespace orv::render
