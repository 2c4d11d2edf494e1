#pragma once
// Asks the camera on its object for a depth texture at start.

#include "engine/scene/Behaviour.h"

namespace orv::render {

class EnableDepthMap final : public engine::Behaviour {
    ORV_TYPE(EnableDepthMap, engine::Behaviour)

protected:
    void Start() override;
};

}  // namespace orv::render
