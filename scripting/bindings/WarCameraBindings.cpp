/*
 * Exposes the war view's camera to scripts, which tune it through plain members and drive it
 * through methods. CreateCamera comes first because it makes the camera that the others work with;
 * InitCamera then places it for one side, and UpdateCamera keeps it on the units. The units are
 * passed in with each of these two calls, so the script decides who is followed.
 */
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "render/WarCamera.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindWarCamera(bind::Registry& registry) {
    using engine::Transform;
    using render::WarCamera;
    using Units = std::vector<Transform*>;
    // Many settings form pairs that span a range: pitch goes from AngleXMin at HeightMin to
    // AngleXMax at HeightMax, and follow speed from MoveSpeedMin to MoveSpeedMax over the two
    // magnitudes. Change both ends together and keep each minimum below its maximum, as no check
    // is made here. The shake is applied by UpdateCamera, so Shake(true) shows nothing unless
    // updates keep coming.
    registry.Class<WarCamera>("WarCamera", "The war view's camera that follows the armies.")
        .Property("InitOffset", &WarCamera::InitOffset, "An offset for the scripts.")
        .Property("AngleXMin", &WarCamera::AngleXMin, "Pitch at the lowest height.")
        .Property("AngleXMax", &WarCamera::AngleXMax, "Pitch at the highest height.")
        .Property("HeightMin", &WarCamera::HeightMin, "Lowest height.")
        .Property("HeightMax", &WarCamera::HeightMax, "Highest height, also the start.")
        .Property("CameraAngleY1", &WarCamera::CameraAngleY1, "Yaw for our side.")
        .Property("CameraAngleY2", &WarCamera::CameraAngleY2, "Yaw for the other side.")
        .Property("Margin", &WarCamera::Margin, "Multiplier of the framing measure.")
        .Property("layers", &WarCamera::layers, "Names of the layers the camera draws.")
        .Property("MoveSpeedMin", &WarCamera::MoveSpeedMin, "Follow speed when near.")
        .Property("MoveSpeedMax", &WarCamera::MoveSpeedMax, "Follow speed when far.")
        .Property("MoveMagnitudeMin", &WarCamera::MoveMagnitudeMin, "Distance of the lowest speed.")
        .Property("MoveMagnitudeMax", &WarCamera::MoveMagnitudeMax,
                  "Distance of the highest speed.")
        .Property("HeightMoveSpeed", &WarCamera::HeightMoveSpeed,
                  "Height change per second at full measure.")
        .Property("FieldOfView", &WarCamera::FieldOfView, "Vertical view angle in degrees.")
        .Property("FarClipPlane", &WarCamera::FarClipPlane, "Far clip distance.")
        .Method("CreateCamera", &WarCamera::CreateCamera, "Adds and sets up its camera.")
        .Method(
            "InitCamera",
            [](WarCamera& c, const Units& units, bool isWeSide) { c.InitCamera(units, isWeSide); },
            "Places the camera for a side over an array of unit transforms.")
        .Method(
            "UpdateCamera", [](WarCamera& c, const Units& units) { c.UpdateCamera(units); },
            "Follows an array of unit transforms; applies the shake.")
        .Method("Shake", &WarCamera::Shake, "True starts a 0.2 s shake; false stops it.")
        .Method("GetCamera", &WarCamera::GetCamera, "Its camera.")
        .Method("GetPosition", &WarCamera::GetPosition, "Its local position.");
}

}  // namespace orv
