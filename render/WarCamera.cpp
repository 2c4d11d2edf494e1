/*
 * Keeps a centre point, a height and a yaw, and derives the camera's place from them. CreateCamera
 * supplies the camera that UpdateCamera measures with, and InitCamera sets the starting yaw,
 * height and centre. Each UpdateCamera takes off the last shake, moves the centre, places the
 * camera, measures how far the units spread on screen, corrects height and pitch, and adds a new
 * shake last. Without a camera or live units it skips the framing, but a shake still runs.
 */
#include "render/WarCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvUtils.h"

namespace orv::render {

using engine::Camera;
using engine::Mathf;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float kShakeSeconds = 0.2f;

// Calls Destroyed() on each non-null pointer, so a destroyed unit's memory must still be readable
// here.
std::vector<Transform*> Live(const std::vector<Transform*>& units) {
    std::vector<Transform*> live;
    for (Transform* unit : units) {
        if (unit != nullptr && !unit->Destroyed()) {
            live.push_back(unit);
        }
    }
    return live;
}

float SinDeg(float degrees) {
    return std::sin(degrees * Mathf::Deg2Rad);
}
float CosDeg(float degrees) {
    return std::cos(degrees * Mathf::Deg2Rad);
}
float TanDeg(float degrees) {
    return std::tan(degrees * Mathf::Deg2Rad);
}

}  // namespace

// Copies the settings one by one: a new setting must be added here too, or copies get its default.
// Centre, height, yaw and shake state start from their defaults.
WarCamera::WarCamera(const WarCamera& other)
    : Behaviour(other),
      InitOffset(other.InitOffset),
      AngleXMin(other.AngleXMin),
      AngleXMax(other.AngleXMax),
      HeightMin(other.HeightMin),
      HeightMax(other.HeightMax),
      CameraAngleY1(other.CameraAngleY1),
      CameraAngleY2(other.CameraAngleY2),
      Margin(other.Margin),
      layers(other.layers),
      MoveSpeedMin(other.MoveSpeedMin),
      MoveSpeedMax(other.MoveSpeedMax),
      MoveMagnitudeMin(other.MoveMagnitudeMin),
      MoveMagnitudeMax(other.MoveMagnitudeMax),
      HeightMoveSpeed(other.HeightMoveSpeed),
      FieldOfView(other.FieldOfView),
      FarClipPlane(other.FarClipPlane) {}

Camera* WarCamera::GetCamera() const {
    return mCamera.Get();
}

void WarCamera::CreateCamera() {
    Camera* camera = GetComponent<Camera>();
    if (camera == nullptr) {
        camera = GetSceneObject()->AddComponent<Camera>();
    }
    camera->clearFlags = engine::CameraClearFlags::Depth;
    camera->cullingMask = engine::LayerMask::GetMask(layers);
    camera->orthographic = false;
    camera->fieldOfView = FieldOfView;
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = FarClipPlane;
    camera->allowHDR = false;
    camera->allowMSAA = false;
    camera->depth = -1.0f;
    mCamera = camera;
}

// Backing off by height / sin(pitch) along the view axis puts the camera mCameraHeight above the
// centre: height 45 at pitch 47 gives a distance of about 61.5. The rotation must already hold
// this pitch, since the direction is read from it.
void WarCamera::PlaceBehindCentre(float pitch) {
    Transform* self = GetTransform();
    self->SetLocalPosition(mCenterPosition + (self->LocalRotation() * Vector3::back) *
                                                 (mCameraHeight / SinDeg(pitch)));
}

void WarCamera::InitCamera(const std::vector<Transform*>& unitList, bool isWeSide) {
    Transform* self = GetTransform();
    mCameraHeight = static_cast<float>(HeightMax);
    mAngleY = static_cast<float>(isWeSide ? CameraAngleY1 : CameraAngleY2);
    const float pitch = static_cast<float>(AngleXMax);
    const Quaternion rotation = Quaternion::Euler(pitch, mAngleY, 0.0f);
    self->SetLocalRotation(rotation);
    const std::vector<Transform*> units = Live(unitList);
    // With no live units only the yaw, height and rotation are set; position and centre stay as
    // they were.
    if (units.empty()) {
        return;
    }
    Vector3 mean;
    float smallestX = 99999.0f;
    float largestX = -99999.0f;
    for (Transform* unit : units) {
        const Vector3 p = unit->LocalPosition();
        mean += p;
        smallestX = std::min(smallestX, p.x);
        largestX = std::max(largestX, p.x);
    }
    mean /= static_cast<float>(units.size());
    mCenterPosition = mean;
    self->SetLocalPosition(mean);
    self->SetLocalPosition(self->LocalPosition() +
                           (rotation * Vector3::back) * (mCameraHeight / SinDeg(pitch)));

    // Shift the view sideways so that the army's near and far ends sit
    // evenly inside the slanted frustum's footprint.
    const Vector3 p = self->LocalPosition();
    const float H = mCameraHeight;
    const float halfFov = FieldOfView / 2.0f;
    // a1 and a2 are the angles from straight down to the lower and upper edges of the view; g and
    // k are the ground distances to those edges. Pitch 47, field of view 60 and height 45 give a1
    // = 13, a2 = 73, g = about 10.4 and k = about 147. This needs a pitch above half the field of
    // view, or a2 reaches 90 and the tangent breaks down.
    const float a1 = 90.0f - (pitch + halfFov);
    const float a2 = 90.0f - (pitch - halfFov);
    const float g = TanDeg(a1) * H;
    const float k = TanDeg(a2) * H;
    const float ratio = (H / CosDeg(a2) - H / CosDeg(a1)) / (H / CosDeg(a1) + H / CosDeg(a2));
    if (isWeSide) {
        // At camera x = l, the near edge l + g misses smallestX by as much as the far edge l + k
        // misses largestX. The other side mirrors this.
        const float l = (largestX + smallestX - g - k) / 2.0f;
        const float t = std::abs(smallestX - (g + l)) * ratio;
        const float o = l + t - p.x;
        const float s = t / TanDeg(mAngleY);
        // The centre takes the same shift as the camera, so the next PlaceBehindCentre does not
        // undo it.
        mCenterPosition.x += o;
        mCenterPosition.y += s;
        self->SetLocalPosition(Vector3(p.x + o, p.y + s, p.z));
    } else {
        const float l = (largestX + smallestX + g + k) / 2.0f;
        const float t = std::abs((l - g) - largestX) * ratio;
        const float o = l - t - p.x;
        const float s = t / TanDeg(mAngleY);
        mCenterPosition.x += o;
        mCenterPosition.y -= s;
        self->SetLocalPosition(Vector3(p.x + o, p.y - s, p.z));
    }
}

void WarCamera::UpdateCamera(const std::vector<Transform*>& unitList) {
    Transform* self = GetTransform();
    Camera* camera = mCamera.Get();
    // Shakes do not add up when no units move the camera back into place.
    self->SetLocalPosition(self->LocalPosition() - mShakeOffset);
    mShakeOffset = Vector3::zero;
    const std::vector<Transform*> units = Live(unitList);
    if (!units.empty() && camera != nullptr) {
        Vector3 meanScreen;
        for (Transform* unit : units) {
            meanScreen += camera->WorldToScreenPoint(unit->Position());
        }
        meanScreen /= static_cast<float>(units.size());
        const engine::Ray ray = camera->ScreenPointToRay(meanScreen);
        // A ray along the ground meets it nowhere: keep the old centre rather
        // than run toward the origin.
        if (std::abs(ray.direction.y) >= 1e-6f) {
            const Vector3 ground = OrvUtils::Tracing(ray.direction, ray.origin);
            const Vector3 delta = ground - mCenterPosition;
            const float speed =
                OrvUtils::LinearInterpokation(MoveMagnitudeMin, MoveMagnitudeMax, MoveSpeedMin,
                                              MoveSpeedMax, delta.magnitude(), true);
            const float step = speed * engine::Time::smoothDeltaTime;
            // A remainder shorter than the step is covered whole, so the centre does not
            // overshoot: with a step of 0.2, a delta of 0.15 lands on the target and a delta of 1
            // moves by 0.2.
            mCenterPosition += delta.magnitude() < step ? delta : Vector3::Normalize(delta) * step;
        }
        // Must come before the viewport measurement below, which depends on where the camera now
        // stands.
        PlaceBehindCentre(self->LocalEulerAngles().x);

        float lowX = 0.5f, lowY = 0.5f, highX = 0.5f, highY = 0.5f;
        for (Transform* unit : units) {
            const Vector3 v = camera->WorldToViewportPoint(unit->Position());
            lowX = std::min(lowX, v.x);
            lowY = std::min(lowY, v.y);
            highX = std::max(highX, v.x);
            highY = std::max(highY, v.y);
        }
        const float m = std::max({std::abs(0.5f - lowX), std::abs(0.5f - highX),
                                  std::abs(0.5f - highY), std::abs(0.5f - lowY)}) *
                        Margin;
        // m is the largest offset from the screen's middle, times Margin. With Margin 1, a unit at
        // the edge (0.5) gives r = 0, one at 0.6 gives 0.2 and raises the camera, and a largest
        // offset of 0.4 gives -0.2 and lowers it. The 0.01 dead band stops constant small
        // corrections.
        const float r = 2.0f * m - 1.0f;
        if (std::abs(r) > 0.01f) {
            if (mCameraHeight >= static_cast<float>(HeightMin)) {
                mCameraHeight =
                    std::clamp(mCameraHeight + r * engine::Time::smoothDeltaTime * HeightMoveSpeed,
                               static_cast<float>(HeightMin), static_cast<float>(HeightMax));
            }
            const float pitch = OrvUtils::LinearInterpokation(
                static_cast<float>(HeightMin), static_cast<float>(HeightMax),
                static_cast<float>(AngleXMin), static_cast<float>(AngleXMax), mCameraHeight, true);
            self->SetLocalRotation(Quaternion::Euler(pitch, mAngleY, 0.0f));
            PlaceBehindCentre(pitch);
        }
    }
    if (mShaking) {
        mShakingTimer -= engine::Time::deltaTime;
        if (mShakingTimer <= 0.0f) {
            mShaking = false;
        } else {
            const float n = Mathf::PerlinNoise(engine::Time::time * 100.0f, 0.0f);
            // Noise of about 0..1 becomes a shift of about -1..1 along the camera's own up axis.
            // It is stored so that the next update can remove it before measuring.
            mShakeOffset = self->LocalRotation() * Vector3(0.0f, 1.0f - 2.0f * n, 0.0f);
            self->SetLocalPosition(self->LocalPosition() + mShakeOffset);
        }
    }
}

// A repeated true restarts the countdown instead of adding to it. After false, the offset still
// applied goes away at the next UpdateCamera.
void WarCamera::Shake(bool value) {
    mShaking = value;
    if (value) {
        mShakingTimer = kShakeSeconds;
    }
}

Vector3 WarCamera::GetPosition() const {
    return GetTransform()->LocalPosition();
}

}  // namespace orv::render
