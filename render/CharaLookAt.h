#pragma once
// Turns a showcase character's head toward the camera (the camera of this
// object) after its animation posed it, within limits around the body's
// facing, and eases it back to the animated pose when the body turns too far.
// Angles in degrees. Main thread only.

#include <array>

#include "engine/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Camera;
class Transform;
}  // namespace orv::engine

namespace orv::render {

class CharaLookAt final : public engine::Behaviour {
    ORV_TYPE(CharaLookAt, engine::Behaviour)
public:
    engine::Ref<engine::Transform> targetBone;
    engine::Ref<engine::Transform> leftEye;
    engine::Ref<engine::Transform> rightEye;
    engine::Ref<engine::Transform> rootNode;
    // Half-width of the zone around yaw 0 where the head is left alone.
    float headStart = 0.0f;
    // Half-width of the zone around yaw 0 outside of which it is not turned.
    float headThreshold = 0.0f;
    // Bones with exchanged axes.
    bool is3DSMAX = false;
    // False: nothing poses the bones, so they are reset every frame.
    bool hasAnime = true;
    // Its y is added to the root's yaw.
    engine::Vector3 offset;
    // Growth per second of the easing factor.
    float headSpeed = 0.2f;

    // Carried for the scenes; eyes keep their animated (or reset) pose.
    engine::Ref<engine::Transform> eyeTarget;
    float eyeThreshold = 0.0f;
    engine::Vector3 eyeOffset;
    float eyeSpeed = 0.2f;
    std::array<engine::Quaternion, 2> eyeLastAngle{};
    std::array<float, 2> eyeTimeCount{};

    bool HeadCorrecting() const { return headCorrecting; }
    float HeadTimeCount() const { return headTimeCount; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void HeadStep(engine::Transform& head, const engine::Transform& root);

    engine::Ref<engine::Camera> _camera;
    bool _cameraLooked = false;
    engine::Quaternion headLastAngle;
    bool headCorrecting = false;
    bool headForward = true;
    int lastState = 0;
    float headTimeCount = 0.0f;
};

}  // namespace orv::render
