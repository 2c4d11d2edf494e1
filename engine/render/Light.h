#pragma once
// A light: its colour and intensity, which lighting code and scripts set.

#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {

class Light : public Behaviour {
    ORV_TYPE(Light, Behaviour)
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
};

}  // namespace orv::engine
