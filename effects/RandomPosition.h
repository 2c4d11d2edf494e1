#pragma once
// Places its object at a random spot of the ground square around its
// parent: local (x, 0, z) with x and z in -range..range, from the engine's
// seeded random source.

#include "engine/scene/Behaviour.h"

namespace orv {

class RandomPosition : public engine::Behaviour {
    ORV_TYPE(RandomPosition, engine::Behaviour)
public:
    float range = 0.0f;

    // Draws a new spot (also done at start).
    void RestPosition();

protected:
    void Start() override { RestPosition(); }
};

}  // namespace orv
