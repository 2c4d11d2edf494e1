#pragma once
// Spins its object in its own space at speedRot degrees per second about
// the chosen axis (all three at once for All).

#include "engine/scene/Behaviour.h"

namespace orv {

class Rotation : public engine::Behaviour {
    ORV_TYPE(Rotation, engine::Behaviour)
public:
    enum class RotationAxis { All = 0, Y = 1, X = 2, Z = 3 };

    RotationAxis axis = RotationAxis::All;
    float speedRot = 10.0f;

protected:
    void Update() override;
};

}  // namespace orv
