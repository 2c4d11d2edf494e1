#pragma once
// The ordinary battle's camera: frames the heroes the scripts report (a
// hidden target camera is moved until every hero fits with a margin) and
// eases the visible camera toward that target each UpdateCamera call. Main
// thread only.

#include <array>

#include "engine/Object.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Camera;
class PostProcessVolume;
class SceneObject;
class Transform;
}  // namespace orv::engine

namespace orv::render {

class BattleCamera final : public engine::Behaviour {
    ORV_TYPE(BattleCamera, engine::Behaviour)
public:
    static constexpr int kSlots = 30;

    BattleCamera() = default;
    // A copy has no target camera until its InitCamera.
    BattleCamera(const BattleCamera& other);

    int AngleXMin = 25;
    int AngleXMax = 35;
    int HeightMin = 8;
    int HeightMax = 12;
    float InitHeight = 13.0f;
    int CameraAngleY1 = 60;
    int CameraAngleY2 = 300;
    // Added to the framing centre, in viewport units.
    engine::Vector3 centerOffset;
    float Margin = 0.1f;
    float MoveSpeedMin = 2.0f;
    float MoveSpeedMax = 10.0f;
    float MoveMagnitudeMin = 0.2f;
    float MoveMagnitudeMax = 1.0f;
    float FieldOfView = 48.0f;
    float FarClipPlane = 300.0f;

    void CreateCamera();
    void InitCamera();
    // i < 0 clears every slot and marks the set changed; 0..29 fills a slot.
    void SetHeroTransform(int i, engine::Transform* trans, float radius, float height);
    void UpdateCamera(bool moveX, bool moveY, bool moveZ);
    // Clamps the target's pitch to AngleXMin..AngleXMax.
    void SetTargetCameraRotation();
    void SetTargetCameraPosition(float x, float y, float z);
    // Components of the target's rotation quaternion.
    void SetTargetCameraRotation(float x, float y, float z);
    void SetTargetCameraRotationX(float x);
    void SetTargetCameraRotationY(float y);
    void SetTargetCameraRotationZ(float z);
    engine::Camera* GetCamera() const;
    engine::Vector3 GetPosition() const;
    void SetVignette(bool active);
    void SetBloom(bool active);

    bool TransformUpdated() const { return mTransformUpdated; }
    void SetTransformUpdated(bool value) { mTransformUpdated = value; }
    float Speed() const { return m_speed; }
    void SetSpeed(float value) { m_speed = value; }
    float RotateSpeed() const { return m_rotateSpeed; }
    void SetRotateSpeed(float value) { m_rotateSpeed = value; }

    // The hidden camera that the framing projects with (null before InitCamera).
    engine::Camera* TargetCamera() const;
    float CameraHeight() const { return mCameraHeight; }
    const engine::Vector3& CenterPosition() const { return mCenterPosition; }

protected:
    void OnDestroy() override;

private:
    int UnitCount() const;
    void PlaceTarget();
    void AdjustHeight();
    engine::PostProcessVolume* Volume();

    float m_rotateSpeed = 0.08f;
    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::Camera> mTempCamera;
    engine::Ref<engine::SceneObject> mTempGO;
    float mCameraHeight = 0.0f;
    engine::Vector3 mCenterPosition;
    engine::Vector3 mCenterZero;
    bool mTransformUpdated = false;
    float m_speed = 0.0f;
    engine::Ref<engine::PostProcessVolume> mVolume;
    std::array<engine::Ref<engine::Transform>, kSlots> mTransList;
    std::array<float, kSlots> mRadiusList{};
    std::array<float, kSlots> mHeightList{};
};

}  // namespace orv::render
