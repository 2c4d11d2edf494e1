/*
 * Keeps a group of units in view by computing the ideal view on a hidden second camera and letting
 * the real one drift towards it. CreateCamera must run before InitCamera, which copies the real
 * camera's settings to the hidden one. SetHeroTransform with a negative index clears the slots and
 * requests a new framing; the slots should then be filled before the next UpdateCamera, which uses
 * the request up. UpdateCamera centres and fits the hidden camera when asked to, and on each call
 * moves and turns the real one a step closer.
 */
#include "render/BattleCamera.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvUtils.h"

namespace orv::render {

using engine::Camera;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// Copies the settings only. The hidden camera, the unit slots and the current height stay at their
// defaults, so a copy needs its own CreateCamera and InitCamera, and destroying one does not take
// the other's hidden object.
BattleCamera::BattleCamera(const BattleCamera& other)
    : Behaviour(other),
      AngleXMin(other.AngleXMin),
      AngleXMax(other.AngleXMax),
      HeightMin(other.HeightMin),
      HeightMax(other.HeightMax),
      InitHeight(other.InitHeight),
      CameraAngleY1(other.CameraAngleY1),
      CameraAngleY2(other.CameraAngleY2),
      centerOffset(other.centerOffset),
      Margin(other.Margin),
      MoveSpeedMin(other.MoveSpeedMin),
      MoveSpeedMax(other.MoveSpeedMax),
      MoveMagnitudeMin(other.MoveMagnitudeMin),
      MoveMagnitudeMax(other.MoveMagnitudeMax),
      FieldOfView(other.FieldOfView),
      FarClipPlane(other.FarClipPlane),
      m_rotateSpeed(other.m_rotateSpeed) {}

Camera* BattleCamera::GetCamera() const {
    return mCamera.Get();
}
Camera* BattleCamera::TargetCamera() const {
    return mTempCamera.Get();
}

void BattleCamera::CreateCamera() {
    mCamera = GetComponent<Camera>();
}

void BattleCamera::InitCamera() {
    mCameraHeight = InitHeight;
    mCenterPosition = Vector3::zero;
    mCenterZero = Vector3::zero;
    // A repeated call resets height and centre but keeps the hidden camera made the first time.
    if (mTempGO) {
        return;
    }
    Transform* self = GetTransform();
    SceneObject* object = SceneObject::Create("pos_test_camera");
    object->GetTransform()->SetParent(self->Parent(), false);
    Camera* target = object->AddComponent<Camera>();
    if (Camera* camera = mCamera.Get()) {
        target->CopyFrom(*camera);
    }
    object->GetTransform()->SetPosition(self->Position());
    // Both objects have the same parent, so an equal local rotation makes them face the same way.
    object->GetTransform()->SetLocalRotation(self->LocalRotation());
    // Only for projections: it never draws.
    target->cullingMask = 0;
    target->allowHDR = false;
    target->clearFlags = engine::CameraClearFlags::Nothing;
    object->SetActive(false);
    mTempGO = object;
    mTempCamera = target;
}

// Filling a slot does not request a new framing by itself, and an index of kSlots or more is
// ignored.
void BattleCamera::SetHeroTransform(int i, Transform* trans, float radius, float height) {
    if (i < 0) {
        mTransList.fill({});
        mRadiusList.fill(0.0f);
        mHeightList.fill(0.0f);
        mTransformUpdated = true;
    } else if (i < kSlots) {
        mTransList[i] = trans;
        mRadiusList[i] = radius;
        mHeightList[i] = height;
    }
}

// Stops at the first empty slot: with slots 0, 1 and 3 filled the count is 2 and slot 3 is left
// out, so slots must be filled without gaps.
int BattleCamera::UnitCount() const {
    int count = 0;
    while (count < kSlots && mTransList[count]) {
        ++count;
    }
    return count;
}

void BattleCamera::PlaceTarget() {
    Transform* target = mTempGO->GetTransform();
    // The height is really a distance, measured backwards from the centre along the hidden
    // camera's own line of sight.
    target->SetPosition(mCenterPosition + (target->Rotation() * Vector3::back) * mCameraHeight);
}

void BattleCamera::UpdateCamera(bool moveX, bool moveY, bool moveZ) {
    mCenterZero = Vector3::zero;
    Transform* self = GetTransform();
    Camera* target = mTempCamera.Get();
    if (mTransformUpdated && target != nullptr) {
        const int count = UnitCount();
        if (count > 0) {
            // The box is measured in viewport coordinates, so it follows what the camera sees and
            // not the world axes.
            Vector3 low = target->WorldToViewportPoint(mTransList[0]->Position());
            Vector3 high = low;
            for (int i = 1; i < count; ++i) {
                const Vector3 p = target->WorldToViewportPoint(mTransList[i]->Position());
                low = Vector3::Min(low, p);
                high = Vector3::Max(high, p);
            }
            // The world origin always lies inside the framed box.
            const Vector3 origin = target->WorldToViewportPoint(mCenterZero);
            const bool moves[3] = {moveX, moveY, moveZ};
            // An axis that may not move keeps the origin's coordinate. On a moving axis with the
            // origin at 0.5 and units from 0.6 to 0.9, the centre is (0.5 + 0.9) / 2 = 0.7.
            Vector3 centre = origin;
            for (int axis = 0; axis < 3; ++axis) {
                if (moves[axis]) {
                    centre[axis] =
                        (std::min(origin[axis], low[axis]) + std::max(origin[axis], high[axis])) /
                        2.0f;
                }
            }
            const Vector3 world = target->ViewportToWorldPoint(centre + centerOffset);
            Transform* parent = self->Parent();
            mCenterPosition = parent ? parent->InverseTransformPoint(world) : world;
        }
        // The request is used up even when there were no units to frame.
        mTransformUpdated = false;
        // AdjustHeight measures the units through the hidden camera, so that must stand at the new
        // centre first.
        PlaceTarget();
        AdjustHeight();
        // The speed comes from the distance at this moment and is held until the next framing, so
        // it does not drop as the camera gets near.
        m_speed = OrvUtils::LinearInterpokation(
            MoveMagnitudeMin, MoveMagnitudeMax, MoveSpeedMin, MoveSpeedMax,
            Vector3::Distance(self->Position(), mTempGO->GetTransform()->Position()), true);
    }
    if (!mTempGO) {
        return;
    }
    Transform* targetTransform = mTempGO->GetTransform();
    const Vector3 delta = targetTransform->Position() - self->Position();
    const float step = m_speed * engine::Time::smoothDeltaTime;
    // Less than one step remains, so the camera lands exactly on the target instead of
    // overshooting and swinging back: with a step of 0.5 and 0.3 to go it moves 0.3.
    if (delta.magnitude() < step) {
        self->SetPosition(self->Position() + delta);
    } else {
        self->SetPosition(self->Position() + Vector3::Normalize(delta) * step);
    }
    const Quaternion goal = targetTransform->Rotation();
    if (!(self->Rotation() == goal)) {
        // m_rotateSpeed is the share of the remaining turn made per call, without regard to frame
        // time. At 0.1, a turn of 90 degrees advances by 9, then by 8.1.
        self->SetRotation(Quaternion::Slerp(self->Rotation(), goal, m_rotateSpeed));
    }
}

void BattleCamera::AdjustHeight() {
    // An empty height range switches the fitting off, clamping included.
    if (HeightMax <= HeightMin) {
        return;
    }
    const int count = UnitCount();
    // With no units the box is empty: there is nothing to fit.
    if (count == 0) {
        return;
    }
    Camera* target = mTempCamera.Get();
    // The bounds start inverted, so the first corners seen inside the view replace them.
    float lowX = 1.0f, lowY = 1.0f, highX = 0.0f, highY = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vector3 p = mTransList[i]->Position();
        const float r = mRadiusList[i];
        const float h = mHeightList[i];
        // Each unit counts as an upright rectangle, its radius to either side along world X, from
        // its position up to its height.
        for (const Vector3& corner : {p + Vector3(r, 0, 0), p - Vector3(r, 0, 0),
                                      p + Vector3(r, h, 0), p + Vector3(-r, h, 0)}) {
            const Vector3 v = target->WorldToViewportPoint(corner);
            lowX = std::min(lowX, v.x);
            lowY = std::min(lowY, v.y);
            highX = std::max(highX, v.x);
            highY = std::max(highY, v.y);
        }
    }
    // The farthest reach from the view's centre, where 1 means touching an edge. Corners within x
    // 0.2 to 0.9 and y 0.4 to 0.7 give 2 * 0.4 = 0.8.
    const float e = 2.0f * std::max({0.5f - lowX, highX - 0.5f, highY - 0.5f, 0.5f - lowY});
    // Between 1 - Margin and 1 the height is left alone, which keeps small movements from making
    // the camera pump in and out.
    if ((e > 1.0f && mCameraHeight < HeightMax) ||
        (e < 1.0f - Margin && mCameraHeight > HeightMin)) {
        // Aims for the middle of that band. With Margin 0.2, a reach of 1.2 at height 10 gives 10
        // * 1.2 / 0.9, about 13.3.
        mCameraHeight = mCameraHeight * e / (1.0f - Margin / 2.0f);
    }
    mCameraHeight =
        std::clamp(mCameraHeight, static_cast<float>(HeightMin), static_cast<float>(HeightMax));
    // The height may have changed since the last placement, so the hidden camera is put back at
    // the right distance.
    PlaceTarget();
}

void BattleCamera::SetTargetCameraRotation() {
    if (!mTempGO) {
        return;
    }
    Transform* target = mTempGO->GetTransform();
    Vector3 euler = target->EulerAngles();
    if (euler.x > static_cast<float>(AngleXMax)) {
        euler.x = static_cast<float>(AngleXMax);
    } else if (euler.x < static_cast<float>(AngleXMin)) {
        euler.x = static_cast<float>(AngleXMin);
    } else {
        // Within the limits nothing is written. Otherwise only the hidden camera turns at once,
        // and the real one follows in UpdateCamera.
        return;
    }
    target->SetEulerAngles(euler);
}

void BattleCamera::SetTargetCameraPosition(float x, float y, float z) {
    if (mTempGO) {
        // Lasts until the next framing, when PlaceTarget overwrites it.
        mTempGO->GetTransform()->SetPosition(Vector3(x, y, z));
    }
}

namespace {

// Sets the chosen components of a transform's world rotation quaternion.
void SetQuaternionParts(Transform* target, const float* x, const float* y, const float* z) {
    // These are raw quaternion components, not degrees. A null pointer leaves its component alone,
    // and w is always kept.
    Quaternion q = target->Rotation();
    if (x)
        q.x = *x;
    if (y)
        q.y = *y;
    if (z)
        q.z = *z;
    target->SetRotation(q);
}

}  // namespace

void BattleCamera::SetTargetCameraRotation(float x, float y, float z) {
    if (mTempGO)
        SetQuaternionParts(mTempGO->GetTransform(), &x, &y, &z);
}
void BattleCamera::SetTargetCameraRotationX(float x) {
    if (mTempGO)
        SetQuaternionParts(mTempGO->GetTransform(), &x, nullptr, nullptr);
}
void BattleCamera::SetTargetCameraRotationY(float y) {
    if (mTempGO)
        SetQuaternionParts(mTempGO->GetTransform(), nullptr, &y, nullptr);
}
void BattleCamera::SetTargetCameraRotationZ(float z) {
    if (mTempGO)
        SetQuaternionParts(mTempGO->GetTransform(), nullptr, nullptr, &z);
}

Vector3 BattleCamera::GetPosition() const {
    return GetTransform()->Position();
}

engine::PostProcessVolume* BattleCamera::Volume() {
    // Looked up on first use and kept; while none is found, each call searches again.
    if (!mVolume) {
        mVolume = GetComponent<engine::PostProcessVolume>();
    }
    return mVolume.Get();
}

void BattleCamera::SetVignette(bool active) {
    if (engine::PostProcessVolume* volume = Volume()) {
        volume->profile().vignette.enabled = active;
    }
}

void BattleCamera::SetBloom(bool active) {
    if (engine::PostProcessVolume* volume = Volume()) {
        volume->profile().bloom.enabled = active;
    }
}

void BattleCamera::OnDestroy() {
    // The hidden object is a sibling, not a child, so it would outlive this one if it were not
    // destroyed here.
    if (SceneObject* object = mTempGO.Get()) {
        engine::Object::Destroy(object);
    }
}

}  // namespace orv::render
