/*
 * Works in two passes per frame: Update resets the bones when no animation poses them, then
 * LateUpdate has HeadStep adjust the head's pose. HeadStep compares the body's yaw with two zones
 * around 0 and leaves the head as posed, aims it, or eases it. headLastAngle carries the head
 * rotation of one frame into the next, so that easing starts from what was last shown.
 */
#include "render/CharaLookAt.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace orv::render {

using engine::Mathf;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

float YawGap(const Quaternion& a, const Quaternion& b) {
    return std::abs(Mathf::DeltaAngle(a.eulerAngles().y, b.eulerAngles().y));
}

}  // namespace

void CharaLookAt::Update() {
    if (hasAnime) {
        return;
    }
    // Without the reset, LateUpdate would take its own result of the last frame for the animated
    // pose.
    for (const auto* bone : {&leftEye, &rightEye, &targetBone}) {
        if (Transform* t = bone->Get()) {
            t->SetLocalRotation(Quaternion::identity);
        }
    }
}

void CharaLookAt::LateUpdate() {
    if (!_cameraLooked) {
        _camera = GetComponent<engine::Camera>();
        _cameraLooked = true;
    }
    Transform* head = targetBone.Get();
    Transform* root = rootNode.Get();
    if (head != nullptr && root != nullptr) {
        HeadStep(*head, *root);
    }
}

void CharaLookAt::HeadStep(Transform& head, const Transform& root) {
    const Vector3 eye = _camera ? _camera->GetTransform()->Position() : GetTransform()->Position();
    Vector3 d = eye - head.Position();
    if (is3DSMAX) {
        d = Vector3(-d.z, -d.x, d.y);
    }
    const float r = Quaternion::LookRotation(d).eulerAngles().y;
    const Vector3 e0 = head.EulerAngles();

    const float t = root.LocalEulerAngles().y + offset.y;
    // For t in 0..360, u is the body's distance from yaw 180 and v its distance from yaw 0: t =
    // 300 gives u = 120, v = 60 and aim = r - headStart - 12.
    const float u = std::abs(t - 180.0f);
    const float v = 180.0f - std::abs(180.0f - t);
    const float aim = 360.0f - t < 180.0f ? r - headStart - v / 5.0f : r + headStart + v / 5.0f;

    // Body facing near yaw 0: the animation keeps the head.
    if (u > 180.0f - headStart && !headCorrecting) {
        headLastAngle = head.Rotation();
        headForward = true;
        return;
    }
    const bool settled = YawGap(headLastAngle, head.Rotation()) <= 1.0f;
    const bool inZone = u > 180.0f - headThreshold;
    if (!settled && !headForward && inZone) {
        headCorrecting = false;
    }

    bool ease = false;
    if (inZone) {
        if (lastState != 0) {
            headTimeCount = 0.0f;
        }
        lastState = 0;
        if (u < 180.0f - headStart) {
            head.SetEulerAngles(Vector3(e0.x, aim - offset.y / 2.0f, e0.z));
        }
        if (YawGap(head.Rotation(), headLastAngle) <= 1.0f || (headForward && !headCorrecting)) {
            headCorrecting = false;
            headForward = true;
            headTimeCount = 0.0f;
        } else {
            headCorrecting = true;
            ease = true;
        }
    } else {
        if (lastState != 1) {
            headTimeCount = 0.0f;
        }
        lastState = 1;
        if (settled) {
            headTimeCount = 0.0f;
            headCorrecting = false;
            headForward = false;
        } else {
            headCorrecting = true;
            ease = true;
        }
    }
    if (ease) {
        // The factor is used before it grows, so the first frame after a reset (factor 0) holds
        // headLastAngle; later frames move it toward the rotation the head has now.
        headLastAngle =
            Quaternion::Slerp(headLastAngle, head.Rotation(), Mathf::Clamp01(headTimeCount));
        headTimeCount += engine::Time::deltaTime * headSpeed;
        head.SetRotation(headLastAngle);
    }
    headLastAngle = head.Rotation();
}

}  // namespace orv::render
