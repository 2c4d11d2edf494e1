#pragma once
// The war view's camera: looks from a fixed yaw for the player's side,
// centres on the ground under the armies' mean screen point, raises or lowers
// itself (and its pitch with it) so that the units stay in view, and shakes
// briefly on request. Main thread only.

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Camera;
class Transform;
}  // namespace orv::engine

namespace orv::render {

class WarCamera final : public engine::Behaviour {
    ORV_TYPE(WarCamera, engine::Behaviour)
public:
    WarCamera() = default;
    // A copy has no camera until its CreateCamera.
    WarCamera(const WarCamera& other);

    engine::Vector3 InitOffset;
    int AngleXMin = 43;
    int AngleXMax = 47;
    int HeightMin = 40;
    int HeightMax = 45;
    int CameraAngleY1 = 77;
    int CameraAngleY2 = 283;
    float Margin = 1.0f;
    std::vector<std::string> layers{"Scene", "Ground", "Player", "PlayerNoShadow"};
    float MoveSpeedMin = 2.0f;
    float MoveSpeedMax = 10.0f;
    float MoveMagnitudeMin = 0.2f;
    float MoveMagnitudeMax = 1.0f;
    float HeightMoveSpeed = 22.0f;
    float FieldOfView = 60.0f;
    float FarClipPlane = 300.0f;

    void CreateCamera();
    // Destroyed or missing units in the lists are skipped.
    void InitCamera(const std::vector<engine::Transform*>& units, bool isWeSide);
    void UpdateCamera(const std::vector<engine::Transform*>& units);
    // True starts a 0.2-second shake; false ends it at once.
    void Shake(bool value);
    engine::Camera* GetCamera() const;
    // The local position.
    engine::Vector3 GetPosition() const;

    float CameraHeight() const { return mCameraHeight; }
    float AngleY() const { return mAngleY; }
    const engine::Vector3& CenterPosition() const { return mCenterPosition; }
    bool Shaking() const { return mShaking; }

private:
    void PlaceBehindCentre(float pitch);

    engine::Ref<engine::Camera> mCamera;
    float mAngleY = 0.0f;
    float mCameraHeight = 0.0f;
    engine::Vector3 mCenterPosition;
    bool mShaking = false;
    float mShakingTimer = 0.0f;
    // What the last shake frame added, taken off before the next.
    engine::Vector3 mShakeOffset;
};

}  // namespace orv::render
