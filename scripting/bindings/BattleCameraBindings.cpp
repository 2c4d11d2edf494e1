/*
 * Exposes the battle camera, its tuning values and the calls that drive it. CreateCamera takes the
 * object's camera and InitCamera makes the hidden target camera. Scripts then hand over the heroes
 * through SetHeroTransform, and UpdateCamera frames a new set on the target and moves the real
 * camera toward it. The SetTargetCamera methods act on the target, so their effect shows as the
 * camera follows.
 */
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "render/BattleCamera.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindBattleCamera(bind::Registry& registry) {
    using render::BattleCamera;
    // A negative index to SetHeroTransform clears every slot, so it comes before the heroes are
    // filled in, not after. The follow limits work in pairs: MoveSpeedMin belongs to the distance
    // MoveMagnitudeMin, MoveSpeedMax to MoveMagnitudeMax. Speed is per second but RotateSpeed is
    // per update: at 0.1 a turn of 40 degrees covers 4 degrees, then 3.6 of the remaining 36, so
    // turning depends on how often UpdateCamera runs.
    registry
        .Class<BattleCamera>("BattleCamera",
                             "The battle camera that frames the heroes and follows its target.")
        .Property("AngleXMin", &BattleCamera::AngleXMin, "Lowest target pitch in degrees.")
        .Property("AngleXMax", &BattleCamera::AngleXMax, "Highest target pitch in degrees.")
        .Property("HeightMin", &BattleCamera::HeightMin, "Lowest target height.")
        .Property("HeightMax", &BattleCamera::HeightMax, "Highest target height.")
        .Property("InitHeight", &BattleCamera::InitHeight, "Height set by InitCamera.")
        .Property("CameraAngleY1", &BattleCamera::CameraAngleY1, "A yaw for the scripts.")
        .Property("CameraAngleY2", &BattleCamera::CameraAngleY2, "A yaw for the scripts.")
        .Property("centerOffset", &BattleCamera::centerOffset,
                  "Added to the framing centre in viewport units.")
        .Property("Margin", &BattleCamera::Margin, "Framing margin, a fraction of the view.")
        .Property("MoveSpeedMin", &BattleCamera::MoveSpeedMin, "Follow speed when near.")
        .Property("MoveSpeedMax", &BattleCamera::MoveSpeedMax, "Follow speed when far.")
        .Property("MoveMagnitudeMin", &BattleCamera::MoveMagnitudeMin,
                  "Distance of the lowest speed.")
        .Property("MoveMagnitudeMax", &BattleCamera::MoveMagnitudeMax,
                  "Distance of the highest speed.")
        .Property("FieldOfView", &BattleCamera::FieldOfView, "A view angle for the scripts.")
        .Property("FarClipPlane", &BattleCamera::FarClipPlane, "A far clip for the scripts.")
        .Property("TransformUpdated", &BattleCamera::TransformUpdated,
                  &BattleCamera::SetTransformUpdated, "New unit data waits to be framed.")
        .Property("Speed", &BattleCamera::Speed, &BattleCamera::SetSpeed,
                  "Current follow speed in units per second.")
        .Property("RotateSpeed", &BattleCamera::RotateSpeed, &BattleCamera::SetRotateSpeed,
                  "Fraction of the turn toward the target per update.")
        .Method("CreateCamera", &BattleCamera::CreateCamera, "Takes the camera of this object.")
        .Method("InitCamera", &BattleCamera::InitCamera,
                "Resets height and centre; makes the hidden target camera once.")
        .Method("SetHeroTransform", &BattleCamera::SetHeroTransform,
                "Fills slot i (0..29) with a hero; i < 0 clears all and marks a new set.")
        .Method("UpdateCamera", &BattleCamera::UpdateCamera,
                "Frames a new set (moveX, moveY, moveZ) and moves toward the target.")
        .Method(
            "SetTargetCameraRotation",
            [](BattleCamera& c, std::optional<float> x, std::optional<float> y,
               std::optional<float> z) {
                // All three parts are needed. With only x and y the call falls through to the
                // clamp and both values are dropped. Zero counts as given, because the test is for
                // presence and not for value.
                if (x && y && z) {
                    // These are quaternion parts, not degrees: a pure yaw of 90 degrees has a y
                    // part of about 0.707, the sine of half the angle.
                    c.SetTargetCameraRotation(*x, *y, *z);
                } else {
                    // The pitch limits are AngleXMin and AngleXMax. With limits of 20 and 50, a
                    // target pitch of 60 is brought back to 50.
                    c.SetTargetCameraRotation();
                }
            },
            "With x, y, z: sets those quaternion parts; without: clamps the target's pitch.")
        .Method("SetTargetCameraPosition", &BattleCamera::SetTargetCameraPosition,
                "Sets the target's world position.")
        .Method("SetTargetCameraRotationX", &BattleCamera::SetTargetCameraRotationX,
                "Sets the target rotation's x part.")
        .Method("SetTargetCameraRotationY", &BattleCamera::SetTargetCameraRotationY,
                "Sets the target rotation's y part.")
        .Method("SetTargetCameraRotationZ", &BattleCamera::SetTargetCameraRotationZ,
                "Sets the target rotation's z part.")
        .Method("GetCamera", &BattleCamera::GetCamera, "The camera it moves.")
        .Method("GetPosition", &BattleCamera::GetPosition, "Its world position.")
        .Method("SetVignette", &BattleCamera::SetVignette, "Switches the volume's vignette.")
        .Method("SetBloom", &BattleCamera::SetBloom, "Switches the volume's bloom.");
}

}  // namespace orv
