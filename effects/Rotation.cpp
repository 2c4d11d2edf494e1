/*
 * Turns the object a little each frame in proportion to the elapsed time, so the speed does not
 * depend on the frame rate.
 */
#include "effects/Rotation.h"

#include "engine/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv {

void Rotation::Update() {
    // At speedRot 10, a frame of 0.02 s turns 0.2 degrees.
    const float a = engine::Time::deltaTime * speedRot;
    engine::Vector3 angles;
    switch (axis) {
        case RotationAxis::All:
            angles = {a, a, a};
            break;
        case RotationAxis::Y:
            angles = {0, a, 0};
            break;
        case RotationAxis::X:
            angles = {a, 0, 0};
            break;
        case RotationAxis::Z:
            angles = {0, 0, a};
            break;
        default:
            // A value outside the enum turns nothing.
            return;
    }
    GetSceneObject()->GetTransform()->Rotate(angles, engine::Space::Self);
}

}  // namespace orv
