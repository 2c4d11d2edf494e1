#pragma once
// The scenes' bloom component: it carries the environment's rotation for
// the scripts and does nothing itself (the bloom pass is the camera's
// post-processing volume's).

#include "engine/scene/Behaviour.h"

namespace orv::render {

class BloomEffect final : public engine::Behaviour {
    ORV_TYPE(BloomEffect, engine::Behaviour)
public:
    float EnvironmentRotateAngle = 0.0f;
};

}  // namespace orv::render
